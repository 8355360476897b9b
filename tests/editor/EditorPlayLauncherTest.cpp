// What the editor's `p` and `a` hand to `kestrov play`: the document as the one level of a content
// folder, and a settings file with the test keys ("TestLevel", and "TestLevelAI" only for the
// automatic player). A stand-in program keeps a copy of the settings file it is given.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "BuildPaths.h"
#include "editor/EditorPlayLauncher.h"
#include "engine/PreferenceStore.h"
#include "level/LevelAssistant.h"

namespace {
namespace fs = std::filesystem;

std::string LauncherFileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(EditorPlayLauncher, WritesTheTestKeysAndTheLevelForThePlay) {
    const fs::path dir = fs::temp_directory_path() / ("kestrov-launcher-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const char* before = std::getenv("KESTROV_CONTENT");
    const std::string contentBefore = before ? before : "";
    ::setenv("KESTROV_CONTENT", KESTROV_CONTENT_DIR, 1);
    // The stand-in for `kestrov play --settings FILE`: keeps the file, its arguments and its level.
    const fs::path program = dir / "play.sh";
    std::ofstream(program) << "#!/bin/sh\ncp \"$3\" '" << (dir / "settings.sqlite").string() << "'\n"
                           << "echo \"$1 $2\" > '" << (dir / "arguments.txt").string() << "'\n"
                           << "cp \"$KESTROV_CONTENT/levels/001.xml\" '" << (dir / "level.xml").string()
                           << "'\n";
    ::chmod(program.c_str(), 0755);
    const std::string document = "<level type=\"MatchThreeSwapRule\" moves=\"17\">\n</level>\n";

    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic ? "a" : "p");
        fs::remove(dir / "settings.sqlite");
        Kestrov::Editor::EditorPlayLauncher launcher;
        launcher.program = program.string();
        const auto started = launcher.Start(document, automatic);
        ASSERT_TRUE(started) << started.error();
        std::string status = launcher.Status();
        for (int i = 0; i < 1000 && status.rfind("running", 0) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            status = launcher.Status();
        }
        ASSERT_EQ(status, "ended:0");
        EXPECT_EQ(LauncherFileText(dir / "arguments.txt"), "play --settings\n");
        EXPECT_EQ(LauncherFileText(dir / "level.xml"), document);

        auto backend = Kestrov::Engine::SqlitePreferenceBackend::Open(dir / "settings.sqlite");
        ASSERT_TRUE(backend) << backend.error();
        auto store = Kestrov::Engine::PreferenceStore::Open(std::move(backend).value());
        ASSERT_TRUE(store) << store.error();
        EXPECT_EQ(store.value()->GetInt(Kestrov::Level::LevelAssistant::kTestLevelKey), 1);
        EXPECT_EQ(store.value()->HasKey(Kestrov::Level::LevelAssistant::kTestLevelAIKey), automatic);
    }
    if (before)
        ::setenv("KESTROV_CONTENT", contentBefore.c_str(), 1);
    else
        ::unsetenv("KESTROV_CONTENT");
    fs::remove_all(dir);
}
