#pragma once
// Implemented by goals that steer the visible window of a deep level: which way the window travels
// and by how many rows it should move now (added to the session's deepIndex, then clamped).

namespace Kestrov::Session {

enum class DeepLevelDirection : int { Down = 0, Up = 1 };

class IDeepLevelGoal {
public:
    virtual ~IDeepLevelGoal() = default;
    virtual DeepLevelDirection GetDirection() const = 0;
    // Signed offset, in rows, to add to the window's row.
    virtual int ChangeDeepIndex() const = 0;
};

}  // namespace Kestrov::Session
