#pragma once
// The question dialog's panel in `kestrov play`: shows the open question's title, text and answer
// labels on the panel's "Title", "Text" and "Answer0".."Answer2" objects, hides the buttons of
// answers that were not offered, and registers the "answer:N" action their buttons run. Inline
// currency icons of the texts ("<sprite name=...>") are written as the word the interface shows.

#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Event.h"

namespace Kestrov::App {

class PlayQuestionPanel : public Engine::Component {
    KESTROV_COMPONENT(PlayQuestionPanel)
public:
    PlayQuestionPanel() = default;
    PlayQuestionPanel(const PlayQuestionPanel& other) : Engine::Component(other) {}

    // Puts the binder on the interface's "Question" panel and registers "answer"; false when the
    // interface has no such panel (it is then logged).
    static bool Attach(Engine::GameObject* interface);
    // The texts as the panel shows them, "title | text | answer ..." (visible answers only), or
    // "none" while the panel is hidden; a line break shows as "\n".
    static std::string Shown(Engine::GameObject* interface);
    // A text of the dialog as the panel writes it.
    static std::string Plain(const std::string& text);

    // Shows a message with one answer through the dialog; `then` runs once it is answered.
    static void Inform(Engine::GameObject* interface, const std::string& title, const std::string& text,
                       const std::string& answer, std::function<void()> then);

    // Copies the current question onto the panel (and runs a message's follow-up once answered).
    void Refresh();

protected:
    void OnDestroy() override;

private:
    Engine::ScopedConnection listener_;
    int informSerial_ = -1;
    std::optional<float> answer0X_;  // Where the interface data puts the first answer.
    std::function<void()> then_;
};

}  // namespace Kestrov::App
