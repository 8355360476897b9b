#pragma once
// A content with layers that are peeled off one hit at a time (ice, locks, dirt, glass).

namespace Kestrov::Field {

class ILayered {
public:
    virtual ~ILayered() = default;
    virtual int GetLayerCount() const = 0;  // Layers of a fresh content.
    virtual int layer() const = 0;          // Layers left.
    virtual void SetLayer(int layer) = 0;
    virtual void OnChangeLayer(int layer) = 0;   // Reacts to a lost layer; `layer` is what is left.
    virtual int destroyLayerReward() const = 0;  // Score for removing one layer.
};

}  // namespace Kestrov::Field
