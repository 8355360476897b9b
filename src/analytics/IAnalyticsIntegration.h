#pragma once
// The base of an analytics service's integration. Every integration class is listed once in
// `allTypes` under its full name; a configuration row (`Parameters`) names the class and holds its
// settings as a JSON object by field name. The overloads fall back on each other: with a sum, on the
// name alone; with keys, on the segmentation the keys make (KeysToSementation); with a sum and keys,
// on the keys' segmentation (the sum dropped).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace Kestrov::Analytics {

using Segmentation = std::map<std::string, std::string>;

class IAnalyticsIntegration {
public:
    struct Parameters {
        std::string typeName;
        std::string json;
    };
    struct TypeEntry {
        std::string fullName;
        std::function<std::unique_ptr<IAnalyticsIntegration>()> create;
    };

    virtual ~IAnalyticsIntegration() = default;

    virtual void Initialize() {}
    virtual std::string GetName() = 0;
    virtual void Event(const std::string& name) = 0;
    virtual void Event(const std::string& name, float sum);
    virtual void Event(const std::string& name, const Segmentation& segmentation);
    virtual void Event(const std::string& name, const std::vector<std::string>& keys);
    virtual void Event(const std::string& name, float sum, const std::vector<std::string>& keys);

    // The class's full name, as `Parameters.typeName` gives it.
    virtual std::string FullName() const = 0;

    // "Name:value" keys as a map: the text before the first colon gives the value between the first
    // and the second colon (or the end); a key without a colon, or repeating an earlier name, is skipped.
    static Segmentation KeysToSementation(const std::vector<std::string>& keys);

    Parameters Serialize();
    // The integration of the class named in `parameters`; an unknown class, JSON that is no object, an
    // unknown setting or one of the wrong kind is an error naming it.
    static Engine::Result<std::unique_ptr<IAnalyticsIntegration>> Deserialize(const Parameters& parameters);
    static const std::vector<TypeEntry>& allTypes();

protected:
    // The class's own settings, by field name: texts and whole numbers.
    struct Settings {
        std::vector<std::pair<std::string, std::string*>> texts;
        std::vector<std::pair<std::string, int*>> numbers;
    };
    virtual Settings OwnSettings() { return {}; }
};

}  // namespace Kestrov::Analytics
