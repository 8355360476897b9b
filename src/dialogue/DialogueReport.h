#pragma once
// What a scripted run can ask of a running tutorial (`report speech|dialogue|hand`):
//   Speech    the text the speech bubble shows while it waits for its tap (line breaks as blanks), or "none"
//   State     one word: "speech" (the bubble waits for a tap), "hand" (the pointing hand is shown),
//             "running" (any other step), "none" (no dialogue)
//   Hand      the cell the hand's point is nearest to, "x y" (within half a cell), or "none"

#include <string>

namespace Kestrov::Dialogues {

class DialogueReport {
public:
    static std::string Speech();
    static std::string State();
    static std::string Hand();
};

}  // namespace Kestrov::Dialogues
