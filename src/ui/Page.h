#pragma once
// One page of the interface: a named set of panels shown together, with the music it plays, its tags
// and the time scale it sets. Pages are authored with the scene (content/ui/Scene.xml).

#include <string>
#include <vector>

#include "engine/Life.h"

namespace Kestrov::UI {

class CPanel;

struct Page {
    std::string name;
    std::vector<Engine::WeakRef<CPanel>> panels;           // Shown by this page.
    std::vector<Engine::WeakRef<CPanel>> ignoring_panels;  // Left as they are.
    std::string soundtrack = "-";                          // "-" leaves the current music playing.
    std::vector<std::string> tags;                         // Upper case once normalised.
    bool default_page = false;
    bool setTimeScale = false;
    float timeScale = 1;

    // Trims every tag and turns it to upper case (done when the page system is created).
    void NormaliseTags();
    // True when a tag equals `tag` in upper case (the argument is not trimmed).
    bool HasTag(const std::string& tag) const;
    bool Shows(const CPanel* panel) const;
    bool Ignores(const CPanel* panel) const;
};

}  // namespace Kestrov::UI
