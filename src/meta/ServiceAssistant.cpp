/*
 * Runs the rating prompt as a small state machine and opens the store link. Awake subscribes to
 * page changes, and a popup page moves the state from Idle to FirstFrame. Update then waits for
 * the panels to settle, checks that the page is still current, and asks if MayShow agrees. While
 * Asking it polls the dialog, and Answer stores the outcome in the preferences and sends an event.
 */
#include "meta/ServiceAssistant.h"

#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <thread>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/World.h"
#include "level/Project.h"
#include "meta/Question.h"
#include "profile/CurrentUser.h"
#include "profile/ProfileServices.h"
#include "ui/CPanel.h"
#include "ui/UIAssistant.h"

extern char** environ;

namespace Kestrov::Meta {

namespace {
Profile::DateTime DeviceLocalNow() {
    return Profile::ProfileServices::DeviceUtcNow() + Profile::ProfileServices::DeviceZone();
}
std::string CurrentPage() {
    const UI::UIAssistant* pages = UI::UIAssistant::main();
    const UI::Page* page = pages && !pages->history().empty() ? pages->GetCurrentPage() : nullptr;
    return page ? page->name : "";
}
}  // namespace

std::vector<std::string> ServiceAssistant::RequriedLocalizationKeys() {
    return {"rateit/title", "rateit/description", "rateit/yes", "rateit/no", "rateit/later"};
}

bool ServiceAssistant::OpenWithDesktop(const std::string& link) {
    std::string program = "xdg-open";
    std::string argument = link;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns an error number directly, so anything but 0 means no child was started
    // and there is nothing to wait for.
    if (posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open hands the link to the desktop's program and ends; a helper thread collects it, so the
    // game neither waits for it nor leaves it behind.
    std::thread([child] {
        int status = 0;
        ::waitpid(child, &status, 0);
    }).detach();
    return true;
}

void ServiceAssistant::Awake() {
    rate_it_showen = Engine::World::Current().preferences().GetInt(storedRatedKey, 0) == 1;
    // An opener set before Awake, such as one copied from another instance, is kept.
    if (!opener) opener = &OpenWithDesktop;
    // The handler holds a weak reference, so a page event cannot reach a destroyed component.
    Engine::WeakRef<ServiceAssistant> self(this);
    pageShown_ = UI::UIAssistant::onShowPage().Connect([self](const UI::Page& page) {
        if (self) self->LevelMapPopup(page.name, page.HasTag(popupTag));
    });
}

void ServiceAssistant::OpenAppStore() {
    const Level::Project* project = Level::Project::main();
    const std::string link = project ? project->internalAppLink() : "";
    if (link.empty()) return;
    if (!opener || !opener(link)) Engine::LogWarning("cannot open the store page \"" + link + "\"");
}

void ServiceAssistant::LevelMapPopup(const std::string& page, bool popup) {
    // A popup shown during the question is ignored. In the other states it restarts the wait for
    // the newer page.
    if (!popup || state_ == State::Asking) return;
    page_ = page;
    state_ = State::FirstFrame;
}

bool ServiceAssistant::MayShow() const {
    if (rate_it_showen) return false;
    Engine::PreferenceStore& store = Engine::World::Current().preferences();
    if (store.GetInt(ratedKey, 0) == 1) return false;
    if (store.HasKey(nextShowKey)) {
        const std::string text = store.GetString(nextShowKey);
        int64_t ticks = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
        // The postponement counts only if the whole text is a number; a damaged value does not
        // block the prompt.
        if (error == std::errc() && end == text.data() + text.size() &&
            Profile::DateTime(ticks) > DeviceLocalNow())
            return false;
    }
    const Profile::CurrentUser* user = Profile::CurrentUser::main();
    if (!user || user->level() < minimumLevel) return false;
    // Unscaled time keeps running at its own rate when game time is slowed or paused.
    return Engine::World::Current().clock().unscaledTime() >= minimumSeconds;
}

void ServiceAssistant::Update() {
    switch (state_) {
        case State::Idle:
            return;
        case State::FirstFrame:
            state_ = State::Settling;
            return;
        case State::Settling:
            if (UI::CPanel::uiAnimation() > 0) return;
            // If the player has moved to another page meanwhile, the attempt is dropped until the
            // next popup.
            state_ = CurrentPage() == page_ ? State::LastFrame : State::Idle;
            return;
        case State::LastFrame: {
            state_ = State::Idle;
            Question* question = Question::main();
            if (!question || !MayShow()) return;
            // Set before asking, so MayShow refuses for the rest of the run whatever the answer.
            rate_it_showen = true;
            auto text = [](const char* key) { return Profile::ProfileServices::Localize(key); };
            question->Ask(text("rateit/title"), text("rateit/description"),
                          {text("rateit/yes"), text("rateit/later"), text("rateit/no")});
            state_ = State::Asking;
            return;
        }
        case State::Asking: {
            Question* question = Question::main();
            if (question && question->Wait()) return;
            state_ = State::Idle;
            // If the dialog has vanished, the state returns to Idle and no answer is stored.
            if (question) Answer(question->GetResult());
            return;
        }
    }
}

void ServiceAssistant::Answer(int answer) {
    Engine::PreferenceStore& store = Engine::World::Current().preferences();
    const char* result = nullptr;
    const auto day = std::chrono::duration_cast<Profile::TimeSpan>(std::chrono::hours(24));
    if (answer == 0) {
        OpenAppStore();
        // Stored even when the link could not be opened.
        store.SetInt(ratedKey, 1);
        result = "Yes";
    } else if (answer == 1) {
        // A day is 864,000,000,000 ticks, added to local time because MayShow compares with local
        // time.
        store.SetString(nextShowKey, std::to_string((DeviceLocalNow() + day).Ticks()));
        result = "Later";
    } else if (answer == 2) {
        store.SetString(nextShowKey, std::to_string((DeviceLocalNow() + day * 3).Ticks()));
        result = "No";
    } else {
        // Any other index leaves the preferences untouched and sends no event.
        return;
    }
    // A failed save is logged, and the event is sent regardless.
    if (auto saved = store.Flush(); !saved) Engine::LogError("rating prompt: " + saved.error());
    Profile::ProfileServices::SendEvent("Rate It", 0, {std::string("Result:") + result});
}

}  // namespace Kestrov::Meta
