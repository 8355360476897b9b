#pragma once
// An object that supplies a per-move routine to the rule engine without being a reaction itself
// (the session keeps a list of them). Its state goes into the resume record.

#include <functional>
#include <pugixml.hpp>

#include "engine/Routine.h"

namespace Kestrov::Field {

class IReactionProvider {
public:
    virtual ~IReactionProvider() = default;
    // A factory that returns a fresh routine each time it is called.
    virtual std::function<Engine::Routine()> GetReactorLogic() = 0;
    virtual void Serialize(pugi::xml_node element) const = 0;
    virtual void Deserizalie(pugi::xml_node element) = 0;
};

}  // namespace Kestrov::Field
