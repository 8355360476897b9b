/*
 * Answers text queries about a running tutorial by inspecting its live objects; it changes
 * nothing. Speech and State share the test for a waiting bubble, and State and Hand share the one
 * for a visible hand, so the answers agree with each other.
 */
#include "dialogue/DialogueReport.h"

#include <cmath>

#include "dialogue/ActionSay.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueHelper.h"
#include "dialogue/SpeechBubble.h"
#include "engine/GameObject.h"
#include "engine/TextLabel.h"
#include "field/Slot.h"
#include "level/Project.h"

namespace Kestrov::Dialogues {

namespace {
SpeechBubble* WaitingBubble() {
    SpeechBubble* bubble = ActionSay::bubble();
    return bubble && bubble->IsShown() && bubble->waiting() ? bubble : nullptr;
}
DialogueHelper* ShownHand() {
    // pictureShown looks only at the picture's own switch, so the second test rules out a hand
    // whose object or parent is inactive.
    for (DialogueHelper* hand : Kit::ILiveContent::GetAll<DialogueHelper>())
        if (hand->pictureShown() && hand->gameObject()->activeInHierarchy()) return hand;
    return nullptr;
}
}  // namespace

std::string DialogueReport::Speech() {
    SpeechBubble* bubble = WaitingBubble();
    const Engine::TextLabel* label = bubble ? bubble->label.get() : nullptr;
    if (!label) return "none";
    // A copy, so the label on screen keeps its line breaks.
    std::string text = label->text;
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

std::string DialogueReport::State() {
    if (Kit::ILiveContent::GetAll<Dialogue>().empty()) return "none";
    // The order decides when both are present: a waiting bubble is reported before a visible hand.
    if (WaitingBubble()) return "speech";
    if (ShownHand()) return "hand";
    return "running";
}

std::string DialogueReport::Hand() {
    DialogueHelper* hand = ShownHand();
    if (!hand) return "none";
    const Engine::Vector3 at = hand->gameObject()->position();
    const Level::Project* project = Level::Project::main();
    const float cell = project ? project->slot_offset : 0.7f;
    Field::Slot* nearest = nullptr;
    // The search starts at half a cell and shrinks with each nearer slot. With the fallback of 0.7
    // a slot counts up to 0.35 away, and a hand between cells, farther than that from all of them,
    // gives "none".
    float best = cell / 2;
    for (Field::Slot* slot : Field::Slot::all()) {
        const Engine::Vector3 centre = slot->gameObject()->position();
        const float distance = std::hypot(centre.x - at.x, centre.y - at.y);
        if (distance <= best) {
            best = distance;
            nearest = slot;
        }
    }
    if (!nearest) return "none";
    return std::to_string(nearest->x()) + " " + std::to_string(nearest->y());
}

}  // namespace Kestrov::Dialogues
