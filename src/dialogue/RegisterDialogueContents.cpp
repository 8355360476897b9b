/*
 * Builds the prototypes a tutorial is made from: the dialogue, the character, the speech bubble,
 * the pointing hand and the slot highlight. RegisterDialogueContents builds each one only when no
 * prototype of that name exists, so one registered earlier is kept. The builders put together
 * objects, sprites and clips through the small helpers above them. Names of clips, poses and the
 * hand's picture must stay as they are, because the dialogue code looks them up at run time.
 */
#include "dialogue/RegisterDialogueContents.h"

#include "dialogue/ActionHelper.h"
#include "dialogue/ActionHighlightSlots.h"
#include "dialogue/ActionSay.h"
#include "dialogue/Character.h"
#include "dialogue/CharacterPose.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueHelper.h"
#include "dialogue/SlotHighlight.h"
#include "dialogue/SlotRenderer.h"
#include "dialogue/SpeechBubble.h"
#include "engine/AnimationPlayer.h"
#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "kit/Content.h"
#include "ui/Button.h"

namespace Kestrov::Dialogues {

namespace {
using Engine::AnimationClip;
using Engine::AnimationKey;
using Engine::AnimationTrack;
using Property = Engine::AnimationTrack::Property;

// Drawing orders on the interface: over the field page's bars (200s), under popups (1000s).
constexpr int kCharacterOrder = 600;
// One below the panel, so the panel covers the arrow where the two overlap.
constexpr int kArrowOrder = 610;
constexpr int kPanelOrder = 611;
// Above the bubble's texts as well, which use kPanelOrder + 1 = 612.
constexpr int kCatcherOrder = 620;

// Makes a track with two keys, at 0 and at `seconds`. An empty path means the object that carries
// the player, otherwise it names a child such as "Body". Alpha tracks put their value in x, so {1,
// 0, 0} is fully opaque. The ease is stored on the second key.
AnimationTrack ClipTrack(std::string path, Property property, Engine::Vector3 from, Engine::Vector3 to, float seconds,
                     AnimationKey::Ease ease = AnimationKey::Ease::Out) {
    AnimationTrack track;
    track.path = std::move(path);
    track.property = property;
    track.keys = {{0, from}, {seconds, to, ease}};
    return track;
}

// `seconds` should equal the time of the tracks' last keys. The builders pass one value to both,
// so a clip neither cuts its motion short nor idles at its end.
AnimationClip MakeClip(const char* name, float seconds, std::vector<AnimationTrack> tracks) {
    AnimationClip clip;
    clip.name = name;
    clip.length = seconds;
    clip.tracks = std::move(tracks);
    return clip;
}

Engine::Sprite* AddDialogueSprite(Engine::GameObject* object, const char* image, Engine::Vector2 size, int order) {
    auto* sprite = object->AddComponent<Engine::Sprite>();
    sprite->image = image;
    sprite->size = size;
    sprite->order = order;
    return sprite;
}

// The kestrel: its poses stand on the corner, the body slides up from below the screen.
void BuildCharacter(Kit::Content& registry) {
    // The root carries the component, the group and the player, while the slide moves only Body.
    // The position the root gets on the canvas is therefore left alone by the clips.
    Engine::GameObject* root = registry.CreatePrototype(kCharacterPrototype, "Dialogue");
    root->AddComponent<Character>();
    root->AddComponent<Engine::CanvasGroup>();
    Engine::GameObject* body = Engine::GameObject::Create("Body", root);
    constexpr float kSide = 2.6f;
    for (const char* pose : {"Idle", "Wave", "Point", "Happy"}) {
        // Character::SetPose compares against this object name, so a renamed pose is no longer
        // found and asking for the old name hides them all.
        Engine::GameObject* object = Engine::GameObject::Create(pose, body);
        // Half a side plus a margin of 0.1, so 2.6 / 2 + 0.1 = 1.4 to the right and up from Body.
        object->localPosition = {kSide / 2 + 0.1f, kSide / 2 + 0.1f, 0};
        AddDialogueSprite(object, (std::string("Kes") + pose).c_str(), {kSide, kSide}, kCharacterOrder);
        // The top of the head, towards the screen's middle.
        Engine::GameObject* connector = Engine::GameObject::Create("Connector", object);
        connector->localPosition = {0.45f, 1.0f, 0};
        object->AddComponent<CharacterPose>()->bubbleConnector = connector;
    }
    auto* player = root->AddComponent<Engine::AnimationPlayer>();
    const float t = Character::kSlideSeconds;
    // Body starts 2.6 + 0.4 = 3 units below its resting place, more than the picture's height, and
    // fades in while it rises. Character::Show plays the clip by this name; under another name it
    // would return without waiting.
    player->AddClip(MakeClip("Show", t,
                         {ClipTrack("Body", Property::Position, {0, -kSide - 0.4f, 0}, {0, 0, 0}, t),
                          ClipTrack("", Property::Alpha, {0, 0, 0}, {1, 0, 0}, t)}));
    // The same way back, with Ease::In in place of the default Out, so that leaving mirrors the
    // arrival.
    player->AddClip(MakeClip("Hide", t,
                         {ClipTrack("Body", Property::Position, {0, 0, 0}, {0, -kSide - 0.4f, 0}, t,
                                AnimationKey::Ease::In),
                          ClipTrack("", Property::Alpha, {1, 0, 0}, {0, 0, 0}, t, AnimationKey::Ease::In)}));
}

void BuildBubble(Kit::Content& registry) {
    Engine::GameObject* root = registry.CreatePrototype(ActionSay::bubblePrototype, "Dialogue");
    root->AddComponent<SpeechBubble>();
    root->AddComponent<Engine::CanvasGroup>();
    Engine::GameObject* arrow = Engine::GameObject::Create("Arrow", root);
    AddDialogueSprite(arrow, "BubbleArrow", {0.7f, 1}, kArrowOrder);
    // The texts are children of the panel and scale with it during "Show"; the arrow is a sibling
    // and keeps its size.
    Engine::GameObject* panel = Engine::GameObject::Create("Panel", root);
    panel->localPosition = {0, -4.0f, 0};
    AddDialogueSprite(panel, "Bubble", {8.4f, 2.7f}, kPanelOrder);
    Engine::GameObject* labelObject = Engine::GameObject::Create("Label", panel);
    labelObject->localPosition = {0, 0.45f, 0};
    auto* label = labelObject->AddComponent<Engine::TextLabel>();
    label->color = Engine::Color::FromHex(0x3B2A1A);
    label->fontSize = 0.42f;
    label->box = {7.4f, 1.6f};
    label->order = kPanelOrder + 1;
    Engine::GameObject* hintObject = Engine::GameObject::Create("Continue", panel);
    hintObject->localPosition = {3.7f, -0.85f, 0};
    auto* hint = hintObject->AddComponent<Engine::TextLabel>();
    hint->color = Engine::Color::FromHex(0x8D6E63);
    hint->fontSize = 0.3f;
    hint->alignment = Engine::TextLabel::Alignment::Right;
    hint->order = kPanelOrder + 1;
    Engine::GameObject* catcher = Engine::GameObject::Create("ClickHandler", root);
    auto* button = catcher->AddComponent<UI::Button>();
    // Much larger than the 9 x 16 box DialogueCanvas assumes without an interface, so the tap need
    // not hit the panel itself.
    button->size = {40, 40};
    button->clickSound = "Click";
    // An alpha of 0 in the tint keeps this large sprite from being seen over the bubble.
    AddDialogueSprite(catcher, "", {40, 40}, kCatcherOrder)->tint = Engine::Color(1, 1, 1, 0);
    auto* player = root->AddComponent<Engine::AnimationPlayer>();
    const float t = SpeechBubble::kFadeSeconds;
    // The panel grows from 85 % to full size while the whole bubble fades in. Both tracks end at
    // t, which is also the clip's length.
    player->AddClip(MakeClip("Show", t,
                         {ClipTrack("Panel", Property::Scale, {0.85f, 0.85f, 1}, {1, 1, 1}, t),
                          ClipTrack("", Property::Alpha, {0, 0, 0}, {1, 0, 0}, t)}));
    // Only the fade is played here, so the panel stays at full scale while it disappears.
    player->AddClip(MakeClip("Hide", t, {ClipTrack("", Property::Alpha, {1, 0, 0}, {0, 0, 0}, t)}));
}

void BuildHand(Kit::Content& registry) {
    Engine::GameObject* root = registry.CreatePrototype(ActionHelper::handPrototype, "Dialogue");
    root->AddComponent<DialogueHelper>();
    // DialogueHelper::Initialize looks for a child of this name. With it, hiding the hand switches
    // off only the picture and leaves the root active; without it, the root itself would be
    // switched off.
    Engine::GameObject* picture = Engine::GameObject::Create("Picture", root);
    // The fingertip (the picture's top-left) on the object's point.
    picture->localPosition = {0.3f, -0.36f, 0};
    AddDialogueSprite(picture, "Hand", {0.9f, 0.9f}, 60);
}

void BuildHighlight(Kit::Content& registry) {
    Engine::GameObject* root = registry.CreatePrototype(ActionHighlightSlots::highlightPrototype, "Dialogue");
    root->AddComponent<SlotHighlight>();
    root->AddComponent<Engine::CanvasGroup>();
    Engine::GameObject::Create("Renderer", root)->AddComponent<SlotRenderer>();
    auto* player = root->AddComponent<Engine::AnimationPlayer>();
    const float t = SlotHighlight::kFadeSeconds;
    // Both clips address the root through the empty path, so the fade is applied to the highlight
    // as a whole and not to the Renderer child.
    player->AddClip(MakeClip("Show", t, {ClipTrack("", Property::Alpha, {0, 0, 0}, {1, 0, 0}, t)}));
    player->AddClip(MakeClip("Hide", t, {ClipTrack("", Property::Alpha, {1, 0, 0}, {0, 0, 0}, t)}));
}
}  // namespace

void AddDialogueComponents(Engine::GameObject& prototype) { prototype.AddComponent<Dialogue>(); }

void RegisterDialogueContents(Kit::Content& registry) {
    Kit::Content::Initialize();
    if (!Kit::Content::GetPrototype("Dialogue")) AddDialogueComponents(*registry.CreatePrototype("Dialogue", "Dialogue"));
    if (!Kit::Content::GetPrototype(kCharacterPrototype)) BuildCharacter(registry);
    if (!Kit::Content::GetPrototype(ActionSay::bubblePrototype)) BuildBubble(registry);
    if (!Kit::Content::GetPrototype(ActionHelper::handPrototype)) BuildHand(registry);
    if (!Kit::Content::GetPrototype(ActionHighlightSlots::highlightPrototype)) BuildHighlight(registry);
    Kit::Content::Initialize();
}

}  // namespace Kestrov::Dialogues
