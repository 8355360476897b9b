#pragma once
// A text with live values: a template (fixed, or the localized text of a key) whose placeholder
// words in braces ("{CurrentLevel}", "{item:life}") are replaced by their current values and written
// into the object's text label. Refreshes when enabled, when shown values may have changed
// (UISources::onRefresh), and every `delay` real seconds when `update` is set.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "ui/ILocalized.h"
#include "ui/OwnConnection.h"

namespace Kestrov::UI {

class DinaLabel : public Engine::Component, public ILocalized {
    KESTROV_COMPONENT(DinaLabel)
public:
    struct Mask {
        std::string key;  // The word inside the braces.
        std::string value;
        bool item = false;  // The word names an inventory item ("item:life").
    };

    bool localized = false;
    std::string key;
    std::string text;
    bool richText = false;
    bool update = false;
    float delay = 1;  // Real seconds between refreshes (default 1).
    double lastTime = 0;
    std::vector<Mask> masks;

    void Refresh();
    // The template with every mask replaced, without writing it.
    std::string Render() const;
    std::vector<std::string> RequriedLocalizationKeys() const override;

    // The word table, filled once per world.
    static void Initialize();
    static const std::map<std::string, std::function<std::string()>>& words();
    static std::string ItemWord(const std::string& maskKey);
    // Remaining time as "hh:mm:ss" (whole hours, rounded down).
    static std::string FormatTimer(double seconds);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    OwnConnection refresh_;
};

}  // namespace Kestrov::UI
