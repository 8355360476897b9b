/*
 * Builds the interface's object tree from XML: a scene document with languages, audio, panel files
 * and pages, and one document for each panel. LoadScene reads the scene and calls ReadDocument for
 * each panel file; ReadObject then walks the elements recursively and ReadComponent turns each
 * non-object element into a component. Pages come last, because they refer to panels by name.
 * Errors travel back up as results that carry the file and object, and the first one ends the
 * load.
 */
#include "ui/UISceneReader.h"

// Sections: value parsing · components · objects · the scene document

#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <sstream>

#include "engine/AnimationClip.h"
#include "engine/AnimationPlayer.h"
#include "engine/Line.h"
#include "engine/Resources.h"
#include "engine/SoundPlayer.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "kit/ObjectTag.h"
#include "ui/AndroidBackButton.h"
#include "ui/AudioAssistant.h"
#include "ui/Button.h"
#include "ui/CPanel.h"
#include "ui/DinaLabel.h"
#include "ui/LanguageSelector.h"
#include "ui/LocalizationAssistant.h"
#include "ui/MuteButtonView.h"
#include "ui/ScoreBar.h"
#include "ui/ScoreBarNotch.h"
#include "ui/ScoreBarStar.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreStar.h"
#include "ui/ScoreStarFromMemory.h"
#include "ui/ScrollView.h"
#include "ui/StarImageActivator.h"
#include "ui/UIAssistant.h"

namespace Kestrov::UI {

using Engine::Error;
using Engine::GameObject;
using Engine::Result;
using Engine::Vector2;

namespace {

// ---- value parsing ----

struct Context {
    // Says where an error happened. `object` is usually an object's name, but LoadScene puts "page
    // " and the page's name there, so a message can read: Scene.xml: object "page Field": no panel
    // "Top".
    std::string file;
    std::string object;
    Error Fail(const std::string& what) const { return Error{file + ": object \"" + object + "\": " + what}; }
};

// strtof stops at the first character it can't use, so the end pointer must have reached the end
// of the text: "1.5" passes, while "1.5x" and "" fail. Leading spaces are skipped by strtof and
// allowed.
Result<float> ParseFloat(const std::string& text, const Context& where, const char* attribute) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const float value = std::strtof(begin, &end);
    if (text.empty() || end == begin || *end != '\0')
        return where.Fail("attribute " + std::string(attribute) + "=\"" + text + "\" is not a number");
    return value;
}

// One number fills both parts: "2" gives (2, 2). "1,-3" gives (1, -3). "1,2,3" fails, because the
// text after the first comma is "2,3", which is not a number.
Result<Vector2> ParseVector(const std::string& text, const Context& where, const char* attribute) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        auto single = ParseFloat(text, where, attribute);
        if (!single) return Error{single.error()};
        return Vector2{single.value(), single.value()};
    }
    auto x = ParseFloat(text.substr(0, comma), where, attribute);
    auto y = ParseFloat(text.substr(comma + 1), where, attribute);
    if (!x || !y)
        return where.Fail("attribute " + std::string(attribute) + "=\"" + text + "\" is not \"x,y\"");
    return Vector2{x.value(), y.value()};
}

Result<Engine::Color> ParseColor(const std::string& text, const Context& where, const char* attribute) {
    // The length counts the '#', so 7 means six digits and 9 means eight. Eight hex digits just
    // fill the 32-bit value, so it can't overflow.
    const bool ok = !text.empty() && text[0] == '#' && (text.size() == 7 || text.size() == 9);
    uint32_t value = 0;
    if (ok) {
        auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
        // The end check refuses text with a bad digit in the middle, such as "#12G456", where
        // from_chars stops after "12" without an error.
        if (error == std::errc() && end == text.data() + text.size()) {
            if (text.size() == 7) return Engine::Color::FromHex(value);
            // With eight digits the alpha is the lowest byte: "#FF800080" splits into the colour
            // 0xFF8000 and the alpha 0x80.
            return Engine::Color::FromHex(value >> 8, static_cast<uint8_t>(value & 0xFF));
        }
    }
    return where.Fail("attribute " + std::string(attribute) + "=\"" + text +
                      "\" is not a colour (#RRGGBB or #RRGGBBAA)");
}

// Stricter than ParseFloat: from_chars takes no leading space or plus sign, so "-3" passes and
// "+3" fails. A number too large for an int is an error too.
Result<int> ParseInt(const std::string& text, const Context& where, const char* attribute) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return where.Fail("attribute " + std::string(attribute) + "=\"" + text + "\" is not a whole number");
    return value;
}

Result<bool> ParseBool(const std::string& text, const Context& where, const char* attribute) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return where.Fail("attribute " + std::string(attribute) + "=\"" + text + "\" is not true or false");
}

// Only spaces at the ends of an item are trimmed, and items left empty are dropped: "a, b c ,,d"
// gives "a", "b c" and "d". Empty text gives an empty list.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> items;
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        const auto first = item.find_first_not_of(' ');
        const auto last = item.find_last_not_of(' ');
        if (first != std::string::npos) items.push_back(item.substr(first, last - first + 1));
    }
    return items;
}

// Reads an optional attribute into `out` with a parser; an error when present and bad.
template <class T, class Parser>
Result<void> Optional(const pugi::xml_node& node, const char* attribute, T& out, const Context& where,
                      Parser parse) {
    // A missing attribute leaves `out` at the default its owner set. One that is present but empty
    // still goes to the parser, so size="" is an error for a number. On failure `out` is not
    // touched.
    pugi::xml_attribute a = node.attribute(attribute);
    if (!a) return Engine::Ok();
    auto value = parse(a.value(), where, attribute);
    if (!value) return Error{value.error()};
    out = value.value();
    return Engine::Ok();
}

// Leaves the calling function with the error, so that function must return a Result too. A success
// value is thrown away, which suits calls that return Result<void>. The do/while makes the macro a
// single statement, usable after an `if` without braces.
#define KESTROV_TRY(expression)                                             \
    do {                                                                    \
        if (auto tried = (expression); !tried) return Error{tried.error()}; \
    } while (0)

// The unnamed last parameter is there so that the function fits the parser shape Optional calls.
Result<StarType> ParseStar(const std::string& text, const Context& where, const char*) {
    if (text == "None") return StarType::None;
    if (text == "First") return StarType::First;
    if (text == "Second") return StarType::Second;
    if (text == "Third") return StarType::Third;
    return where.Fail("star \"" + text + "\" is not None, First, Second or Third");
}

// ---- components ----

Result<Engine::AnimationClip> ReadClip(const pugi::xml_node& node, const Context& where) {
    const std::string name = node.attribute("name").value();
    if (name.empty()) return where.Fail("<clip> without a name");
    // This default serves presets. A clip with its own tracks and no "length" attribute gets 0
    // further down, not 0.25.
    float length = 0.25f;
    KESTROV_TRY(Optional(node, "length", length, where, ParseFloat));
    // A preset returns at once, so "wrap" and any <track> children of the same element are not
    // read.
    if (pugi::xml_attribute preset = node.attribute("preset")) {
        auto clip = UISceneReader::Preset(preset.value(), name, length);
        // Preset knows neither file nor object, so its message is wrapped to add them.
        if (!clip) return where.Fail(clip.error());
        return clip;
    }
    Engine::AnimationClip clip;
    clip.name = name;
    clip.length = node.attribute("length") ? length : 0;
    if (std::string(node.attribute("wrap").value()) == "loop") clip.wrap = Engine::AnimationClip::Wrap::Loop;
    for (pugi::xml_node t : node.children("track")) {
        Engine::AnimationTrack track;
        track.path = t.attribute("path").value();
        const std::string property = t.attribute("property").value();
        using P = Engine::AnimationTrack::Property;
        static const std::map<std::string, P> properties = {
            {"position", P::Position}, {"scale", P::Scale}, {"rotation", P::Rotation}, {"alpha", P::Alpha}};
        auto it = properties.find(property);
        if (it == properties.end())
            return where.Fail("clip \"" + name + "\": unknown track property \"" + property + "\"");
        track.property = it->second;
        for (pugi::xml_node k : t.children("key")) {
            Engine::AnimationKey key;
            KESTROV_TRY(Optional(k, "time", key.time, where, ParseFloat));
            Vector2 v;
            KESTROV_TRY(Optional(k, "value", v, where, ParseVector));
            // Each value is read as a vector, whatever the property. An alpha written as "0.5" is
            // stored as {0.5, 0.5, 0}.
            key.value = {v.x, v.y, 0};
            const std::string ease = k.attribute("ease").value();
            // Without an "ease", or with another word, the key keeps its default easing.
            if (ease == "in") key.ease = Engine::AnimationKey::Ease::In;
            if (ease == "out") key.ease = Engine::AnimationKey::Ease::Out;
            if (ease == "inout") key.ease = Engine::AnimationKey::Ease::InOut;
            // Equal times are allowed: 0, 0.2, 0.2 passes, while 0.2 followed by 0.1 fails.
            if (!track.keys.empty() && key.time < track.keys.back().time)
                return where.Fail("clip \"" + name + "\": keys are not in time order");
            track.keys.push_back(key);
        }
        clip.tracks.push_back(std::move(track));
    }
    return clip;
}

// Several <clip> elements and an <animation> on one object share a single player, whichever of
// them comes first in the document.
Engine::AnimationPlayer* PlayerOf(GameObject* object) {
    auto* player = object->GetComponent<Engine::AnimationPlayer>();
    return player ? player : object->AddComponent<Engine::AnimationPlayer>();
}

// The element's name picks the component, which is added at once and then filled in. Elements are
// handled in document order, and that matters where one looks at another, as a button does at its
// sprite. For plain text attributes a missing one reads as "", while those read through Optional
// keep the component's default.
Result<void> ReadComponent(const pugi::xml_node& node, GameObject* object, const Context& where) {
    const std::string kind = node.name();
    if (kind == "sprite") {
        auto* sprite = object->AddComponent<Engine::Sprite>();
        sprite->image = node.attribute("image").value();
        KESTROV_TRY(Optional(node, "tint", sprite->tint, where, ParseColor));
        KESTROV_TRY(Optional(node, "size", sprite->size, where, ParseVector));
        KESTROV_TRY(Optional(node, "order", sprite->order, where, ParseInt));
        const std::string fill = node.attribute("fill").value();
        if (fill == "radial") sprite->fillMethod = Engine::Sprite::FillMethod::Radial360;
        if (fill == "horizontal") sprite->fillMethod = Engine::Sprite::FillMethod::Horizontal;
        KESTROV_TRY(Optional(node, "amount", sprite->fillAmount, where, ParseFloat));
    } else if (kind == "text") {
        auto* label = object->AddComponent<Engine::TextLabel>();
        label->text = node.attribute("text").value();
        KESTROV_TRY(Optional(node, "size", label->fontSize, where, ParseFloat));
        KESTROV_TRY(Optional(node, "color", label->color, where, ParseColor));
        KESTROV_TRY(Optional(node, "outline", label->outline, where, ParseColor));
        KESTROV_TRY(Optional(node, "order", label->order, where, ParseInt));
        KESTROV_TRY(Optional(node, "box", label->box, where, ParseVector));
        const std::string align = node.attribute("align").value();
        if (align == "left") label->alignment = Engine::TextLabel::Alignment::Left;
        if (align == "right") label->alignment = Engine::TextLabel::Alignment::Right;
        if (std::string(node.attribute("weight").value()) == "bold")
            label->weight = Engine::TextLabel::Weight::Bold;
        const std::string key = node.attribute("key").value();
        const std::string words = node.attribute("words").value();
        const std::string items = node.attribute("items").value();
        // Any one of the three attributes makes the text live and adds a DinaLabel. A label with
        // fixed text gets none.
        if (!key.empty() || !words.empty() || !items.empty()) {
            auto* dina = object->AddComponent<DinaLabel>();
            dina->localized = !key.empty();
            dina->key = key;
            dina->text = label->text;
            // Masks from "words" carry false and must be known live words, so a misspelt one fails
            // here. Masks from "items" carry true and are not checked.
            for (auto& word : SplitList(words)) {
                if (!DinaLabel::words().count(word)) return where.Fail("text: no live word \"" + word + "\"");
                dina->masks.push_back({word, "", false});
            }
            for (auto& item : SplitList(items)) dina->masks.push_back({item, "", true});
            // The attribute does two jobs: being there switches updating on, and its value sets
            // the delay.
            if (node.attribute("update")) {
                dina->update = true;
                KESTROV_TRY(Optional(node, "update", dina->delay, where, ParseFloat));
            }
        }
    } else if (kind == "panel") {
        auto* panel = object->AddComponent<CPanel>();
        panel->show = node.attribute("show").value();
        panel->hide = node.attribute("hide").value();
    } else if (kind == "clip") {
        auto clip = ReadClip(node, where);
        if (!clip) return Error{clip.error()};
        PlayerOf(object)->AddClip(std::move(clip).value());
    } else if (kind == "animation") {
        auto* player = PlayerOf(object);
        player->playOnEnable = node.attribute("play").value();
        if (std::string(node.attribute("time").value()) == "unscaled")
            player->timeMode = Engine::AnimationPlayer::TimeMode::UnscaledTime;
    } else if (kind == "button") {
        auto* button = object->AddComponent<Button>();
        button->action = node.attribute("action").value();
        // The button takes over the sprite's size only if <sprite> stands before <button> in the
        // document. An explicit "size" on the button then replaces it.
        if (auto* sprite = object->GetComponent<Engine::Sprite>()) button->size = sprite->size;
        KESTROV_TRY(Optional(node, "size", button->size, where, ParseVector));
        // Set only when the attribute is there, so the component's own default sound survives. An
        // empty sound="" does replace it.
        if (node.attribute("sound")) button->clickSound = node.attribute("sound").value();
    } else if (kind == "back") {
        object->AddComponent<AndroidBackButton>();
    } else if (kind == "scroll") {
        auto* scroll = object->AddComponent<ScrollView>();
        KESTROV_TRY(Optional(node, "view", scroll->viewSize, where, ParseVector));
        KESTROV_TRY(Optional(node, "row", scroll->rowHeight, where, ParseFloat));
    } else if (kind == "scorecounter") {
        object->AddComponent<ScoreCounter>();
    } else if (kind == "scorebar") {
        object->AddComponent<ScoreBar>();
    } else if (kind == "notch") {
        auto* notch = object->AddComponent<ScoreBarNotch>();
        KESTROV_TRY(Optional(node, "star", notch->star, where, ParseStar));
    } else if (kind == "barstar") {
        auto* star = object->AddComponent<ScoreBarStar>();
        KESTROV_TRY(Optional(node, "star", star->starType, where, ParseStar));
        if (node.attribute("clip")) star->state = node.attribute("clip").value();
    } else if (kind == "scorestar") {
        auto* stars = object->AddComponent<ScoreStar>();
        // Only "best" turns this off; a missing "from" means the current score.
        stars->fromCurrentScore = std::string(node.attribute("from").value()) != "best";
        // The three star objects are children named in `stars`; resolved after the children exist.
    } else if (kind == "starimage") {
        auto* star = object->AddComponent<StarImageActivator>();
        KESTROV_TRY(Optional(node, "star", star->starType, where, ParseStar));
        const std::string from = node.attribute("from").value();
        // Stricter than <scorestar>: a word other than "best" or "session" is an error. Leaving
        // "from" out means the same as "session".
        if (from != "best" && from != "session" && !from.empty())
            return where.Fail("starimage: \"from\" is \"best\" or \"session\", not \"" + from + "\"");
        star->fromCurrentScore = from != "best";
    } else if (kind == "memorystars") {
        auto* stars = object->AddComponent<ScoreStarFromMemory>();
        KESTROV_TRY(Optional(node, "level", stars->level, where, ParseInt));
    } else if (kind == "mutestate") {
        auto* view = object->AddComponent<MuteButtonView>();
        view->soundImage = node.attribute("sound-image").value();
        view->mutedImage = node.attribute("muted-image").value();
        view->soundKey = node.attribute("sound-key").value();
        view->mutedKey = node.attribute("muted-key").value();
    } else if (kind == "languageselector") {
        object->AddComponent<LanguageSelector>();
    } else if (kind == "sound") {
        auto* player = object->AddComponent<Engine::SoundPlayer>();
        player->clip = node.attribute("clip").value();
    } else if (kind == "line") {
        auto* line = object->AddComponent<Engine::Line>();
        KESTROV_TRY(Optional(node, "width", line->width, where, ParseFloat));
        KESTROV_TRY(Optional(node, "color", line->color, where, ParseColor));
        KESTROV_TRY(Optional(node, "order", line->order, where, ParseInt));
        // Points are separated by white space, so a pair can't contain any: "0,0 1,2.5" is two
        // points, but "1, 2" breaks into "1," and "2", and the first of these fails.
        std::istringstream points(node.attribute("points").value());
        std::string point;
        while (points >> point) {
            auto p = ParseVector(point, where, "points");
            if (!p) return Error{p.error()};
            line->points.push_back(p.value());
        }
    } else if (kind == "tag") {
        auto* tag = object->AddComponent<Kit::ObjectTag>();
        tag->tag = node.attribute("name").value();
    } else {
        // An unknown element stops the load and is not skipped, so a misspelt tag shows up at
        // once.
        return where.Fail("unknown element <" + kind + ">");
    }
    return Engine::Ok();
}

// ---- objects ----

Result<GameObject*> ReadObject(const pugi::xml_node& node, GameObject* parent, const std::string& file) {
    Context where{file, node.attribute("name").value()};
    if (where.object.empty()) return Error{file + ": an <object> without a name"};
    GameObject* object = GameObject::Create(where.object, parent);
    Vector2 position;
    KESTROV_TRY(Optional(node, "position", position, where, ParseVector));
    object->localPosition = {position.x, position.y, 0};
    // Starts at 1 because a missing "scale" must leave the object at its normal size.
    Vector2 scale{1, 1};
    KESTROV_TRY(Optional(node, "scale", scale, where, ParseVector));
    object->localScale = {scale.x, scale.y, 1};
    KESTROV_TRY(Optional(node, "rotation", object->localRotation, where, ParseFloat));
    bool active = true;
    KESTROV_TRY(Optional(node, "active", active, where, ParseBool));
    // Deactivated first, so no component wakes before the whole tree is read.
    object->SetActive(false);
    if (node.attribute("tag")) object->SetTag(node.attribute("tag").value());
    for (pugi::xml_node child : node.children()) {
        // Passes over comments and stray text, which pugixml can also report as child nodes.
        if (child.type() != pugi::node_element) continue;
        if (std::string(child.name()) == "object") {
            auto read = ReadObject(child, object, file);
            if (!read) return read;
        } else {
            KESTROV_TRY(ReadComponent(child, object, where));
        }
    }
    if (auto* stars = object->GetComponent<ScoreStar>()) {
        const auto names = SplitList(node.child("scorestar").attribute("stars").value());
        // Names fill the slots in order: stars="A,B" sets star1 and star2 and leaves star3 as it
        // was. Names after the third are ignored, and a name without a matching child is an error.
        Engine::WeakRef<GameObject>* slots[3] = {&stars->star1, &stars->star2, &stars->star3};
        for (size_t i = 0; i < names.size() && i < 3; ++i) {
            GameObject* star = object->FindChild(names[i]);
            if (!star) return where.Fail("scorestar: no child \"" + names[i] + "\"");
            *slots[i] = star;
        }
    }
    // A child reaches this line while its parent is still switched off, so it stays inactive in
    // the tree. The document's root object comes last, with all its descendants already read.
    object->SetActive(active);
    return object;
}

}  // namespace

// The fileName is used for messages only; the text has already been loaded by the caller. The new
// tree is attached to `parent`, and its root object is returned.
Result<GameObject*> UISceneReader::ReadDocument(const std::string& text, const std::string& fileName,
                                                GameObject* parent) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text.c_str());
    if (!parsed)
        return Error{fileName + ": does not parse: " + parsed.description() + " at offset " +
                     std::to_string(parsed.offset)};
    pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "object") return Error{fileName + ": the root element must be <object>"};
    return ReadObject(root, parent, fileName);
}

// Builds a ready-made clip. `preset` chooses the motion and `name` is what the clip will be
// called, so one preset can serve under several names.
Result<Engine::AnimationClip> UISceneReader::Preset(const std::string& preset, const std::string& name,
                                                    float length) {
    using Engine::AnimationKey;
    using P = Engine::AnimationTrack::Property;
    Engine::AnimationClip clip;
    clip.name = name;
    clip.length = length;
    // Adds a track with two keys, one at 0 and one at `length`. The easing sits on the second key;
    // the first is Linear.
    auto track = [&](P property, Engine::Vector3 from, Engine::Vector3 to, AnimationKey::Ease ease) {
        Engine::AnimationTrack t;
        t.property = property;
        t.keys = {{0, from, AnimationKey::Ease::Linear}, {length, to, ease}};
        clip.tracks.push_back(t);
    };
    // The presets that bring something in use Out, which slows towards the end; those that take it
    // away use In, which starts slowly.
    const auto out = AnimationKey::Ease::Out, in = AnimationKey::Ease::In;
    if (preset == "fade-in") {
        // Alpha uses the first number of the vector; the second is just filler.
        track(P::Alpha, {0, 0}, {1, 0}, out);
    } else if (preset == "fade-out") {
        track(P::Alpha, {1, 0}, {0, 0}, in);
    } else if (preset == "pop-in") {
        track(P::Scale, {0.8f, 0.8f}, {1, 1}, out);
        track(P::Alpha, {0, 0}, {1, 0}, out);
    } else if (preset == "pop-out") {
        track(P::Scale, {1, 1}, {0.8f, 0.8f}, in);
        track(P::Alpha, {1, 0}, {0, 0}, in);
    } else if (preset == "slide-in") {
        track(P::Position, {0, -3}, {0, 0}, out);
        track(P::Alpha, {0, 0}, {1, 0}, out);
    } else if (preset == "slide-out") {
        track(P::Position, {0, 0}, {0, -3}, in);
        track(P::Alpha, {1, 0}, {0, 0}, in);
    } else if (preset == "pulse") {
        Engine::AnimationTrack t;
        t.property = P::Scale;
        // The first and last keys are equal, so the loop restarts without a jump. With a length of
        // 1 the scale peaks at 1.06 after 0.5.
        t.keys = {{0, {1, 1}, AnimationKey::Ease::Linear},
                  {length / 2, {1.06f, 1.06f}, AnimationKey::Ease::InOut},
                  {length, {1, 1}, AnimationKey::Ease::InOut}};
        clip.tracks.push_back(t);
        clip.wrap = Engine::AnimationClip::Wrap::Loop;
    } else {
        return Error{"unknown clip preset \"" + preset + "\""};
    }
    return clip;
}

// ---- the scene document ----

Result<std::vector<std::string>> UISceneReader::LoadScene(const Engine::Resources& resources,
                                                          GameObject* root) {
    const std::string sceneName = "UI/Scene";
    // The resolved path serves error messages; the resource name stands in when there is none.
    auto sceneFile = resources.Resolve(sceneName);
    auto text = resources.LoadText(sceneName);
    if (!text)
        return Error{"The interface scene " + (resources.root() / "ui/Scene.xml").string() + " is missing"};
    const std::string file = sceneFile ? sceneFile->string() : sceneName;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_string(text->c_str());
    if (!parsed)
        return Error{file + ": does not parse: " + parsed.description() + " at offset " +
                     std::to_string(parsed.offset)};
    pugi::xml_node scene = document.document_element();
    Context where{file, root->name()};

    // Localization first: labels read it when they wake.
    auto* localization = root->AddComponent<LocalizationAssistant>();
    if (pugi::xml_node node = scene.child("localization")) {
        // The listed languages replace the component's own list. Without a <localization> element
        // that list stays as it is.
        localization->languages.clear();
        for (auto& name : SplitList(node.attribute("languages").value())) {
            auto language = ParseSystemLanguage(name);
            if (!language) return where.Fail("<localization>: \"" + name + "\" is no language");
            localization->languages.push_back(*language);
        }
        // A missing "default" reads as "English". A name that doesn't parse is passed over and the
        // component keeps its default, unlike a bad name in "languages", which fails the load.
        if (auto d = ParseSystemLanguage(node.attribute("default").as_string("English")))
            localization->default_language = *d;
        localization->use_system_language_by_default = node.attribute("system").as_bool(true);
    }

    auto* audio = root->AddComponent<AudioAssistant>();
    if (pugi::xml_node node = scene.child("audio")) {
        KESTROV_TRY(Optional(node, "music-volume-max", audio->music_volume_max, where, ParseFloat));
        // Sounds and tracks share one counter, so their ids don't overlap: with two sounds
        // numbered 0 and 1, the first track gets 2.
        int id = 0;
        for (pugi::xml_node s : node.children("sound")) {
            AudioAssistant::Sound sound;
            sound.name = s.attribute("name").value();
            sound.path = s.attribute("path").value();
            sound.clips = SplitList(s.attribute("clips").value());
            sound.id = id++;
            audio->sounds.push_back(sound);
        }
        for (pugi::xml_node t : node.children("track")) {
            AudioAssistant::MusicTrack track;
            track.name = t.attribute("name").value();
            track.path = t.attribute("path").value();
            track.track = t.attribute("file").value();
            track.id = id++;
            audio->tracks.push_back(track);
        }
    }

    // The pages are added to this component further down. Its Awake normalises the tags of the
    // pages it holds at that moment and its Start shows the default one, so both need to run after
    // the list is filled.
    auto* assistant = root->AddComponent<UIAssistant>();
    std::vector<std::string> panelNames;
    for (pugi::xml_node include : scene.child("panels").children("include")) {
        const std::string name = include.attribute("file").value();
        const std::string path = "UI/" + name;
        auto panelText = resources.LoadText(path);
        auto resolved = resources.Resolve(path);
        if (!panelText) return where.Fail("panel file \"" + name + "\" is missing");
        auto object = ReadDocument(*panelText, resolved ? resolved->string() : path, root);
        if (!object) return Error{object.error()};
        // Pages refer to a panel through its file's root object, so the CPanel must sit on that
        // object and not on a child.
        if (!object.value()->GetComponent<CPanel>())
            return Error{(resolved ? resolved->string() : path) + ": the root object has no <panel>"};
        panelNames.push_back(object.value()->name());
    }

    // Gives null both when there is no such object and when the object has no CPanel; the callers
    // report either as a missing panel.
    auto findPanel = [root](const std::string& name) -> CPanel* {
        GameObject* object = root->FindChild(name);
        return object ? object->GetComponent<CPanel>() : nullptr;
    };
    // Runs after all panel files are read, since the names are turned into panel references here.
    // A misspelt panel name therefore fails the load, not a later page change.
    for (pugi::xml_node p : scene.child("pages").children("page")) {
        Page page;
        page.name = p.attribute("name").value();
        Context at{file, "page " + page.name};
        if (page.name.empty()) return Error{file + ": a <page> without a name"};
        for (auto& name : SplitList(p.attribute("panels").value())) {
            CPanel* panel = findPanel(name);
            if (!panel) return at.Fail("no panel \"" + name + "\"");
            page.panels.emplace_back(panel);
        }
        for (auto& name : SplitList(p.attribute("ignoring").value())) {
            CPanel* panel = findPanel(name);
            if (!panel) return at.Fail("no panel \"" + name + "\"");
            page.ignoring_panels.emplace_back(panel);
        }
        if (p.attribute("soundtrack")) page.soundtrack = p.attribute("soundtrack").value();
        page.tags = SplitList(p.attribute("tags").value());
        KESTROV_TRY(Optional(p, "default", page.default_page, at, ParseBool));
        // A separate flag records that the attribute was there, so timescale="0" is a real request
        // and differs from no attribute at all.
        if (p.attribute("timescale")) {
            page.setTimeScale = true;
            KESTROV_TRY(Optional(p, "timescale", page.timeScale, at, ParseFloat));
        }
        assistant->pages.push_back(std::move(page));
    }
    // These are the names of the panels' root objects, in include order, and not the file names.
    return panelNames;
}

// Inactive labels are included, so panels that are hidden at the time count too. A key used by two
// labels appears twice.
std::vector<std::string> UISceneReader::CollectKeys(GameObject* root) {
    std::vector<std::string> keys;
    for (DinaLabel* label : root->GetComponentsInChildren<DinaLabel>(true))
        for (auto& key : label->RequriedLocalizationKeys()) keys.push_back(key);
    return keys;
}

}  // namespace Kestrov::UI
