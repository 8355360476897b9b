/*
 * Builds a private folder for one play, starts the program on it and follows that one child
 * process. Start() fills the folder with linked content, the level and a settings file, then
 * spawns with a changed environment. Status() polls without blocking and is what clears child_
 * after an exit, so Start() and callers asking for the state both depend on it.
 */
#include "editor/EditorPlayLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "level/LevelAssistant.h"

extern char** environ;

namespace Kestrov::Editor {

EditorPlayLauncher::~EditorPlayLauncher() {
    // The play window lives on after the editor; only its folder goes when it has ended.
    if (child_ > 0) return;
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

Engine::Result<void> EditorPlayLauncher::Start(const std::string& document, bool automatic) {
    // Collects a play that has ended since the last call; without this child_ would stay positive
    // and the next start would be refused.
    Status();
    if (child_ > 0) return Engine::Error{"a play is still running (close its window first)"};
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    // mkdtemp replaces the six X in place, so it needs this writable string, which afterwards
    // holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrov-edit-play-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return Engine::Error{"cannot make a folder for the play"};
    folder_ = pattern;
    // The game's content with this document as its only level.
    const std::filesystem::path content = Engine::Resources::DefaultRoot();
    const std::filesystem::path played = folder_ / "content";
    std::filesystem::create_directories(played / "levels", ec);
    for (const auto& entry : std::filesystem::directory_iterator(content, ec))
        if (entry.path().filename() != "levels")
            std::filesystem::create_symlink(std::filesystem::absolute(entry.path()),
                                            played / entry.path().filename(), ec);
    {
        std::ofstream out(played / "levels" / "001.xml", std::ios::binary);
        out << document;
        if (!out) return Engine::Error{"cannot write the level for the play"};
    }
    // The test keys.
    const std::filesystem::path settings = folder_ / "settings.sqlite";
    auto backend = Engine::SqlitePreferenceBackend::Open(settings);
    if (!backend) return Engine::Error{"play settings: " + backend.error()};
    auto store = Engine::PreferenceStore::Open(std::move(backend).value());
    if (!store) return Engine::Error{"play settings: " + store.error()};
    store.value()->SetInt(Level::LevelAssistant::kTestLevelKey, 1);
    if (automatic) store.value()->SetInt(Level::LevelAssistant::kTestLevelAIKey, 1);
    if (auto flushed = store.value()->Flush(); !flushed)
        return Engine::Error{"play settings: " + flushed.error()};
    // Releases the settings store before the spawn, so the editor no longer holds it when the play
    // opens the file.
    store.value().reset();

    std::vector<std::string> arguments = {program.empty() ? std::string("/proc/self/exe") : program, "play",
                                          "--settings", settings.string()};
    if (const char* flags = std::getenv("KESTROV_EDIT_PLAY_FLAGS")) {
        std::istringstream words(flags);
        for (std::string word; words >> word;) arguments.push_back(word);
    }
    // These pointers refer into `arguments`, which must not change or go before the spawn.
    // posix_spawn expects a null pointer at the end.
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // The environment with KESTROV_CONTENT pointing at the play's content.
    std::vector<std::string> variables;
    // An inherited KESTROV_CONTENT is left out, so the play finds just the one definition added
    // below.
    for (char** variable = environ; *variable; ++variable)
        if (std::string_view(*variable).rfind("KESTROV_CONTENT=", 0) != 0) variables.emplace_back(*variable);
    variables.push_back("KESTROV_CONTENT=" + played.string());
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, and takes argv[0] as a
    // path without searching PATH.
    if (const int failed = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data());
        failed != 0)
        return Engine::Error{"cannot start kestrov play: " + std::string(std::strerror(failed))};
    child_ = pid;
    return {};
}

std::string EditorPlayLauncher::Status() {
    if (child_ > 0) {
        int status = 0;
        const pid_t ended = ::waitpid(child_, &status, WNOHANG);
        if (ended == child_) {
            // A play ended by a signal is told as 128 plus its number: signal 9 gives 137.
            lastStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            child_ = -1;
        }
    }
    if (child_ > 0) return "running:" + std::to_string(child_);
    if (lastStatus_ >= 0) return "ended:" + std::to_string(lastStatus_);
    return "none";
}

}  // namespace Kestrov::Editor
