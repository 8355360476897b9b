#pragma once
// The base of level extensions (walls, anti-gravity zones, tutorial dialogues): a live object made
// from the prototype an "exten" entry of the level names, given that entry and set up on the built
// field.

#include "kit/ILiveContent.h"
#include "level/LevelExtensionInfo.h"

namespace Kestrov::Field {

class ILevelExtension : public Kit::ILiveContent {
public:
    Level::LevelExtensionInfo info;

    void SetInfo(const Level::LevelExtensionInfo& extensionInfo) { info = extensionInfo; }
    virtual void Setup(const Level::LevelExtensionInfo& extensionInfo) = 0;
};

}  // namespace Kestrov::Field
