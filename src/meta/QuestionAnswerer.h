#pragma once
// A player without a screen for the question dialog: it answers every question with the next answer
// of its script, a given number of frames after the question opened. Tests and simulations install
// it beside the dialog; it records what was asked.

#include <deque>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kestrov::Meta {

class Question;

class QuestionAnswerer : public Engine::Component {
    KESTROV_COMPONENT(QuestionAnswerer)
public:
    struct Asked {
        std::string title;
        std::string description;
        std::vector<std::string> answers;
    };

    QuestionAnswerer() = default;
    QuestionAnswerer(const QuestionAnswerer& other)
        : Engine::Component(other), script(other.script), delayFrames(other.delayFrames) {}

    // Answers to give, in order; when it runs out, questions stay open.
    std::deque<int> script;
    int delayFrames = 1;  // Frames between the question and the answer.
    std::vector<Asked> asked;

protected:
    void Update() override;

private:
    int seenSerial_ = 0;
    int countdown_ = -1;
};

}  // namespace Kestrov::Meta
