// The program as files side by side: `kestrov` runs the headless commands itself and hands the window's
// and the server's to kestrov-window and kestrov-server beside it, with the same arguments and the same
// exit status, wherever it was started from.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CommandRun.h"
#include "BuildPaths.h"
#include "app/SiblingProgram.h"
#include "engine/TempFolder.h"

namespace Kestrov::App {
namespace {

namespace fs = std::filesystem;
using Engine::Testing::TempFolder;

using SiblingRun = Kestrov::Testing::CommandRun;

// Runs `program arguments` without a display (no window can open) and with closed time servers.
SiblingRun RunSibling(const std::string& program, const std::string& arguments) {
    const std::string command = "cd '" KESTROV_CONTENT_DIR
                                "/..' && env -u DISPLAY -u WAYLAND_DISPLAY "
                                "KESTROV_NTP_SERVERS=127.0.0.1:9 timeout 60 '" +
                                program + "' " + arguments + " 2>&1";
    return Kestrov::Testing::RunCommandLine(command);
}

TEST(SiblingProgramTest, TheHeadlessProgramLoadsNeitherTheWindowsNorTheServersLibraries) {
    const SiblingRun libraries = RunSibling("ldd", "'" KESTROV_BINARY "'");
    ASSERT_EQ(libraries.code, 0) << libraries.output;
    EXPECT_NE(libraries.output.find("libsqlite3"), std::string::npos) << libraries.output;
    for (const char* library : {"libSDL2", "libpq", "libX11", "libpulse", "libkrb5"})
        EXPECT_EQ(libraries.output.find(library), std::string::npos) << library << " in\n"
                                                                     << libraries.output;
}

TEST(SiblingProgramTest, CommandsHandedToASiblingKeepTheirOptionsMessagesAndStatus) {
    struct Case {
        const char* arguments;
        int code;
        const char* shown;
    };
    const Case cases[] = {
        {"--version", 0, "kestrov 0.1"},
        {"check content/levels/001.xml", 0, "1 level, 0 errors"},
        // The server's own options, help and checks, read by kestrov-server.
        {"serve --help", 0, "--database"},
        {"serve --port 99999", 2, "--port"},
#ifdef KESTROV_PROGRAM_HAS_WINDOW
        // kestrov-window finds no display.
        {"play --level 3", 2, "no display to open a window on"},
        {"", 2, "no display to open a window on"},
        {"edit made.xml", 2, "no display to open a window on"},
#else
        {"play --level 3", 2, "this build has no window front end"},
#endif
        // Bad usage of a handed-over command is still told by the program the user started.
        {"play --size 10", 2, "--size \"10\" is not WIDTHxHEIGHT"},
    };
    for (const Case& c : cases) {
        const SiblingRun run = RunSibling(KESTROV_BINARY, c.arguments);
        EXPECT_EQ(run.code, c.code) << "kestrov " << c.arguments << ":\n" << run.output;
        EXPECT_NE(run.output.find(c.shown), std::string::npos) << "kestrov " << c.arguments << ":\n"
                                                               << run.output;
    }
}

TEST(SiblingProgramTest, TheSiblingIsFoundBesideTheRealFileAndAMissingOneIsNamed) {
    TempFolder folder;
    // Started through a link in another folder: the sibling is still the one beside the real file.
    fs::create_symlink(KESTROV_BINARY, folder / "kestrov");
    const SiblingRun linked = RunSibling((folder / "kestrov").string(), "serve --help");
    EXPECT_EQ(linked.code, 0) << linked.output;
    EXPECT_NE(linked.output.find("--database"), std::string::npos) << linked.output;

    // A copy alone: the headless commands work, the server's names the file it cannot start.
    fs::create_directories(folder / "alone");
    fs::copy_file(KESTROV_BINARY, folder / "alone/kestrov");
    const SiblingRun check = RunSibling((folder / "alone/kestrov").string(), "check content/levels/001.xml");
    EXPECT_EQ(check.code, 0) << check.output;
    const SiblingRun serve = RunSibling((folder / "alone/kestrov").string(), "serve --port 0");
    EXPECT_EQ(serve.code, 2) << serve.output;
    const std::string missing = (folder / "alone" / SiblingProgram::kServer).string();
    EXPECT_NE(serve.output.find("kestrov: cannot start " + missing + ": No such file or directory"),
              std::string::npos)
        << serve.output;
}

}  // namespace
}  // namespace Kestrov::App
