#pragma once
// The kinds of reaction providers by class name, so the resume record can name a provider and a
// resumed session can make it again from that name. Registered at start-up, like every prototype.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace Kestrov::Field {
class IReactionProvider;
}

namespace Kestrov::Session {

class ReactionProviders {
public:
    using Factory = std::function<std::shared_ptr<Field::IReactionProvider>()>;
    using IsInstance = std::function<bool(const Field::IReactionProvider&)>;
    static void Register(const std::string& className, Factory factory, IsInstance isInstance);
    template <class T>
    static void Register(const std::string& className) {
        Register(
            className, [] { return std::make_shared<T>(); },
            [](const Field::IReactionProvider& provider) {
                return dynamic_cast<const T*>(&provider) != nullptr;
            });
    }
    // A new provider of that class, or null when the name is not registered.
    static std::shared_ptr<Field::IReactionProvider> Create(std::string_view className);
    // The registered class name of a provider, or "" when its class is not registered.
    static std::string ClassNameOf(const Field::IReactionProvider& provider);
};

}  // namespace Kestrov::Session
