/*
 * Builds the parts of an effect prototype from its level parameters. Configure walks the values in
 * order and hands each to a reader chosen by its name. The sprite, text and particle readers split
 * the text into words, take the first as image or child name and the rest as keywords with their
 * arguments, then add components to a child object. The track readers instead fill one clip shared
 * by the whole walk, which goes to an animation player after the last value. Errors travel back as
 * results, and the first one ends the walk.
 */
#include "contents/EffectPrototype.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "engine/AnimationPlayer.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/World.h"
#include "field/AnimationEffect.h"
#include "field/IEffect.h"
#include "field/TintedPicture.h"

namespace Kestrov::Contents {

namespace {

// Splits at white space of any length: "  Circle  life 0.3" gives "Circle", "life" and "0.3", and
// blank text gives an empty list. The words are views into the given text, which must outlive
// them.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
        size_t end = at;
        while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        // After trailing white space both positions stand at the end of the text, and no empty
        // word may be added.
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The whole word must be a number: "0.5" gives 0.5, while "0.5s" stops before the end and gives
// nothing, as do an empty word and "+1", since from_chars takes no plus sign. The parse does not
// depend on the locale.
std::optional<float> Number(std::string_view word) {
    float value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Reads the words of one "sprite" or "particles" value after its image.
class WordReader {
public:
    // Keeps a reference to the parameter, and the words point into its text, so the parameter must
    // outlive the reader.
    WordReader(const Level::LevelParameter& value, std::vector<std::string_view> words)
        : value_(value), words_(std::move(words)) {}

    bool done() const { return at_ >= words_.size(); }
    // Has no end check of its own: call it only after done() returned false.
    std::string_view Next() { return words_[at_++]; }
    Engine::Result<float> Float(std::string_view key) {
        if (done()) return Fail(std::string(key) + " needs a number");
        const std::string_view word = Next();
        if (auto number = Number(word)) return *number;
        return Fail(std::string(key) + " needs a number, not \"" + std::string(word) + "\"");
    }
    Engine::Result<std::string> Text(std::string_view key) {
        if (done()) return Fail(std::string(key) + " needs a word");
        return std::string(Next());
    }
    // Puts the value's name and full text before the reason, so the designer can find it: for
    // "Explosion size 1" the second Float call fails with "sprite" (Explosion size 1): size needs
    // a number.
    Engine::Error Fail(const std::string& what) const {
        return Engine::Error{"\"" + value_.name + "\" (" + value_.Text + "): " + what};
    }

private:
    const Level::LevelParameter& value_;
    std::vector<std::string_view> words_;
    size_t at_ = 0;
};

// Stores the read value in the target, or returns the error from the function that uses the macro,
// leaving the target unchanged. The expression is evaluated once, which matters because each read
// moves the reader on. The do-while makes it a single statement, usable in any branch.
#define KESTROV_READ(target, expression)                 \
    do {                                                 \
        auto read_ = (expression);                       \
        if (!read_) return Engine::Error{read_.error()}; \
        target = read_.value();                          \
    } while (false)

// The part's object: "." is the effect's own object (fewer objects to copy for every emitted effect).
Engine::GameObject* Child(Engine::GameObject& root, const std::string& name) {
    if (name == ".") return &root;
    // Values that name the same child share one object, so a sprite and a text can be moved by one
    // track.
    if (Engine::GameObject* existing = root.FindChild(name)) return existing;
    return Engine::GameObject::Create(name, &root);
}

// All words are read before the child is looked up or made, so a bad word leaves the object
// untouched.
Engine::Result<void> AddSprite(Engine::GameObject& root, const Level::LevelParameter& value, int order) {
    std::vector<std::string_view> words = Words(value.Text);
    if (words.empty()) return Engine::Error{"\"sprite\" needs an image name"};
    const std::string image(words.front());
    WordReader reader(value, {words.begin() + 1, words.end()});
    std::string name = image;
    // The value's number gives a square: 1.2 means 1.2 by 1.2, and zero or less means 1 by 1. A
    // "size" word replaces both sides.
    Engine::Vector2 size{value.Float > 0 ? value.Float : 1, value.Float > 0 ? value.Float : 1};
    Engine::Vector2 at;
    bool tinted = false;
    // Keywords may stand in any order, and a repeated one replaces what the earlier one set.
    while (!reader.done()) {
        const std::string_view key = reader.Next();
        if (key == "name") {
            KESTROV_READ(name, reader.Text(key));
        } else if (key == "size") {
            KESTROV_READ(size.x, reader.Float(key));
            KESTROV_READ(size.y, reader.Float(key));
        } else if (key == "at") {
            KESTROV_READ(at.x, reader.Float(key));
            KESTROV_READ(at.y, reader.Float(key));
        } else if (key == "order") {
            float number = 0;
            KESTROV_READ(number, reader.Float(key));
            // The cast drops the fraction: 5.9 becomes 5.
            order = static_cast<int>(number);
        } else if (key == "tinted") {
            tinted = true;
        } else {
            return reader.Fail("unknown word \"" + std::string(key) + "\"");
        }
    }
    Engine::GameObject* child = Child(root, name);
    // The effect's own object is never moved, so "at" changes nothing for a part named ".". A
    // shared child takes the place of the last sprite or text read, which is 0,0 when that one has
    // no "at".
    if (child != &root) child->localPosition = {at.x, at.y, 0};
    auto* sprite = child->AddComponent<Engine::Sprite>();
    sprite->image = image;
    sprite->size = size;
    sprite->order = order;
    // The tint acts on the component just added, not on other pictures the same child may hold.
    if (tinted) child->AddComponent<Field::TintedPicture>()->target = sprite;
    return Engine::Ok();
}

// Works like AddSprite, but the first word names the child rather than an image, and the height
// comes only from the value's number, so there are no "name" and "size" words.
Engine::Result<void> AddText(Engine::GameObject& root, const Level::LevelParameter& value, int order) {
    std::vector<std::string_view> words = Words(value.Text);
    if (words.empty()) return Engine::Error{"\"text\" needs a child name"};
    const std::string name(words.front());
    WordReader reader(value, {words.begin() + 1, words.end()});
    Engine::Vector2 at;
    bool tinted = false, bold = false;
    while (!reader.done()) {
        const std::string_view key = reader.Next();
        if (key == "at") {
            KESTROV_READ(at.x, reader.Float(key));
            KESTROV_READ(at.y, reader.Float(key));
        } else if (key == "order") {
            float number = 0;
            KESTROV_READ(number, reader.Float(key));
            order = static_cast<int>(number);
        } else if (key == "bold") {
            bold = true;
        } else if (key == "tinted") {
            tinted = true;
        } else {
            return reader.Fail("unknown word \"" + std::string(key) + "\"");
        }
    }
    Engine::GameObject* child = Child(root, name);
    if (child != &root) child->localPosition = {at.x, at.y, 0};
    auto* label = child->AddComponent<Engine::TextLabel>();
    // Zero or a negative number keeps the label's own default height.
    label->fontSize = value.Float > 0 ? value.Float : label->fontSize;
    label->order = order;
    label->weight = bold ? Engine::TextLabel::Weight::Bold : Engine::TextLabel::Weight::Regular;
    if (tinted) child->AddComponent<Field::TintedPicture>()->target = label;
    return Engine::Ok();
}

// Collects the settings in a local system and adds the component from it at the end, so neither a
// bad word nor a negative time leaves a child behind.
Engine::Result<void> AddParticles(Engine::GameObject& root, const Level::LevelParameter& value, int order) {
    std::vector<std::string_view> words = Words(value.Text);
    if (words.empty()) return Engine::Error{"\"particles\" needs an image name"};
    Engine::ParticleSystem system;
    system.image = std::string(words.front());
    // A negative count becomes 0.
    system.count = std::max(0, value.Int());
    system.order = order;
    WordReader reader(value, {words.begin() + 1, words.end()});
    // The suffix keeps the particles apart from a sprite of the same image: "Circle" gives
    // "CircleParticles", and a track for "Circle" then leaves them alone.
    std::string name = system.image + "Particles";
    bool tinted = false;
    while (!reader.done()) {
        const std::string_view key = reader.Next();
        if (key == "name") {
            KESTROV_READ(name, reader.Text(key));
        } else if (key == "life") {
            KESTROV_READ(system.lifetimeMin, reader.Float(key));
            KESTROV_READ(system.lifetimeMax, reader.Float(key));
        } else if (key == "speed") {
            KESTROV_READ(system.speedMin, reader.Float(key));
            KESTROV_READ(system.speedMax, reader.Float(key));
        } else if (key == "size") {
            KESTROV_READ(system.sizeMin, reader.Float(key));
            KESTROV_READ(system.sizeMax, reader.Float(key));
        } else if (key == "end") {
            KESTROV_READ(system.endSize, reader.Float(key));
        } else if (key == "gravity") {
            KESTROV_READ(system.gravity, reader.Float(key));
        } else if (key == "spread") {
            KESTROV_READ(system.spread, reader.Float(key));
        } else if (key == "direction") {
            KESTROV_READ(system.direction, reader.Float(key));
        } else if (key == "spin") {
            KESTROV_READ(system.spin, reader.Float(key));
        } else if (key == "duration") {
            KESTROV_READ(system.duration, reader.Float(key));
        } else if (key == "order") {
            float number = 0;
            KESTROV_READ(number, reader.Float(key));
            system.order = static_cast<int>(number);
        } else if (key == "tinted") {
            tinted = true;
        } else {
            return reader.Fail("unknown word \"" + std::string(key) + "\"");
        }
    }
    // Checked after the loop, once the words have replaced the defaults.
    if (system.lifetimeMin < 0 || system.lifetimeMax < 0 || system.duration < 0)
        return reader.Fail("times cannot be negative");
    // Particles have no "at" word, so the child's place is left as it is, also when a sprite has
    // already set it.
    Engine::GameObject* child = Child(root, name);
    auto* particles = child->AddComponent<Engine::ParticleSystem>(system);
    if (tinted) child->AddComponent<Field::TintedPicture>()->target = particles;
    return Engine::Ok();
}

// Reads one child name and its keys into a new track of the clip. The child is not looked up here,
// so a track may stand before the value that makes its child.
Engine::Result<void> AddTrack(Engine::AnimationClip& clip, const Level::LevelParameter& value,
                              Engine::AnimationTrack::Property property) {
    std::vector<std::string_view> words = Words(value.Text);
    if (words.size() < 2)
        return Engine::Error{"\"" + value.name + "\" (" + value.Text + "): needs a child and keys"};
    Engine::AnimationTrack track;
    track.property = property;
    track.path = words.front() == "." ? "" : std::string(words.front());
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string_view key = words[i];
        const auto colon = key.find(':');
        const auto bad = [&] {
            return Engine::Error{"\"" + value.name + "\" (" + value.Text + "): key \"" + std::string(key) +
                                 "\" is not time:value"};
        };
        // Must come before the key is cut: npos + 1 wraps to 0, and the whole key would then be
        // read as the value.
        if (colon == std::string_view::npos) return bad();
        const auto time = Number(key.substr(0, colon));
        std::string_view rest = key.substr(colon + 1);
        const auto comma = rest.find(',');
        const auto x = Number(rest.substr(0, comma));
        // Without a comma one number serves both axes: "0.15:1.1" gives x and y 1.1, while
        // "0.15:1.1,0.9" gives 1.1 and 0.9. A comma with nothing after it is refused, because an
        // empty word is not a number.
        const auto y = comma == std::string_view::npos ? x : Number(rest.substr(comma + 1));
        if (!time || !x || !y || *time < 0) return bad();
        // Keeps the keys in order of time. Equal times pass, but in "0:1 0.4:2 0.2:1" the third
        // key is refused.
        if (!track.keys.empty() && *time < track.keys.back().time) return bad();
        Engine::AnimationKey animationKey;
        animationKey.time = *time;
        // Every property uses the same three-part value: an alpha of 0.5 is stored as 0.5, 0.5, 1.
        animationKey.value = {*x, *y, 1};
        track.keys.push_back(animationKey);
    }
    // Reached only when every key was good, so a refused track adds nothing to the clip.
    clip.tracks.push_back(std::move(track));
    return Engine::Ok();
}

#undef KESTROV_READ

}  // namespace

namespace {
// The setting is held in the world's state, so worlds in one process can differ. Pictures are
// shown unless someone changes it.
struct PicturesSetting {
    EffectPrototype::Pictures pictures = EffectPrototype::Pictures::Shown;
};
}  // namespace

// Returns a reference, so the setting is changed by assigning to the result. Configure reads it on
// each call: set it before the prototypes are made, as later changes do not touch finished ones.
EffectPrototype::Pictures& EffectPrototype::pictures() {
    return Engine::World::Current().State<PicturesSetting>().pictures;
}

Engine::Result<void> EffectPrototype::Configure(Field::IEffect& effect,
                                                const std::vector<Level::LevelParameter>& values) {
    Engine::GameObject* shown = effect.gameObject();
    if (!shown) return Engine::Error{"the effect has no object"};
    // Without pictures the parts are made on a scratch object, so the values are checked all the same.
    Engine::GameObject* scratch =
        pictures() == Pictures::LeftOut ? Engine::GameObject::Create("EffectValues", shown) : nullptr;
    Engine::GameObject* root = scratch ? scratch : shown;
    int order = kDefaultOrder;
    // Looked up before the walk, so the place of "order" among the values does not matter. It is
    // only the default: with 5 here, a sprite saying "order 7" gets 7.
    if (const auto* value = Level::LevelParameter::Find(values, "order")) order = value->Int();
    // Set on the effect itself, also when pictures are left out, since it governs the effect's
    // life and not its looks.
    if (const auto* value = Level::LevelParameter::Find(values, "killAfterLifetime"))
        effect.killAfterLifetime = value->Bool();
    Engine::AnimationClip clip;
    clip.name = Field::AnimationEffect::clipName;
    for (const Level::LevelParameter& value : values) {
        // A name that matches no branch keeps this result and is passed over, because the effect's
        // own class may read it.
        Engine::Result<void> done = Engine::Ok();
        if (value.name == "sprite")
            done = AddSprite(*root, value, order);
        else if (value.name == "text")
            done = AddText(*root, value, order);
        else if (value.name == "particles")
            done = AddParticles(*root, value, order);
        else if (value.name == "scale")
            done = AddTrack(clip, value, Engine::AnimationTrack::Property::Scale);
        else if (value.name == "alpha")
            done = AddTrack(clip, value, Engine::AnimationTrack::Property::Alpha);
        else if (value.name == "position")
            done = AddTrack(clip, value, Engine::AnimationTrack::Property::Position);
        else if (value.name == "rotation")
            done = AddTrack(clip, value, Engine::AnimationTrack::Property::Rotation);
        if (!done) {
            // The scratch object is a child of the prototype, so it has to go on this path too, or
            // it would remain part of the prototype.
            if (scratch) Engine::GameObject::DestroyImmediate(scratch);
            return done;
        }
    }
    // Done after the walk because the clip is moved into the player and must hold all its tracks
    // by then. An effect without tracks gets no player here.
    if (!clip.tracks.empty()) {
        auto* player = root->GetComponent<Engine::AnimationPlayer>();
        if (!player) player = root->AddComponent<Engine::AnimationPlayer>();
        player->AddClip(std::move(clip));
    }
    if (scratch) Engine::GameObject::DestroyImmediate(scratch);
    return Engine::Ok();
}

}  // namespace Kestrov::Contents
