#pragma once
// The base of level goals as the session sees them: a live object made from the prototype a goal
// entry of the design names, told its entry, asked whether it is complete or failed, and written
// into the resume record. The goal kinds themselves (collect colours, reach a score ...) derive
// from it.

#include <pugixml.hpp>
#include <string>

#include "kit/ILiveContent.h"
#include "level/LevelGoalInfo.h"

namespace Kestrov::Session {

class SessionInfo;

class ILevelGoal : public Kit::ILiveContent {
public:
    Level::LevelGoalInfo info;

    virtual void SetInfo(const Level::LevelGoalInfo& goalInfo, SessionInfo& /*session*/) { info = goalInfo; }
    // Called on every goal, in order, once all goals of the session exist.
    virtual void InitializeGoal() {}
    virtual bool IsComplete() = 0;
    virtual bool IsFailed() { return false; }
    // The goal's state in the resume record; the prototype reads it back into a goal entry.
    virtual void Serialize(pugi::xml_node element) const = 0;
    virtual void Deserialize(pugi::xml_node element, Level::LevelGoalInfo& goalInfo) const = 0;
};

}  // namespace Kestrov::Session
