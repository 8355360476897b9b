#pragma once
// Starts the document as edited in `kestrov play`: a content folder of its own (the game's content,
// linked, with this document as its one level), a settings file holding the test keys the game's
// level catalogue reads at start ("TestLevel" = 1, and "TestLevelAI" for the automatic player), and
// the program started on them (no shell; its output is the editor's). The environment variable
// KESTROV_EDIT_PLAY_FLAGS adds flags to that `kestrov play` (split at blanks), e.g.
// "--headless --frames 600" for a test.

#include <sys/types.h>

#include <filesystem>
#include <string>

#include "engine/Result.h"

namespace Kestrov::Editor {

class EditorPlayLauncher {
public:
    ~EditorPlayLauncher();

    // `automatic`: the best automatic player plays the level.
    Engine::Result<void> Start(const std::string& document, bool automatic);
    // "none", "running:PID" or "ended:STATUS" (the exit status of the last play).
    std::string Status();
    const std::filesystem::path& folder() const { return folder_; }

    // The program to start; by default this program itself.
    std::string program;

private:
    std::filesystem::path folder_;
    pid_t child_ = -1;
    int lastStatus_ = -1;
};

}  // namespace Kestrov::Editor
