// kestrov: the game, the level simulator and the level checker in one program. Built three times: as
// kestrov, the headless game, which hands what needs a window or the server to the builds with them,
// kestrov-window (KESTROV_WITH_SDL) and kestrov-server (KESTROV_WITH_SERVER); see app/SiblingProgram.h.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <unistd.h>

#include "app/CheckCommand.h"
#include "app/Play.h"
#include "app/SimCommand.h"
#include "app/Version.h"
#include "editor/EditCommand.h"
#include "editor/ShowCommand.h"
#include "profile/NetworkTimeServerList.h"
#include "app/SiblingProgram.h"
#ifdef KESTROV_WITH_SERVER
#include "server/ServeCommand.h"
#endif
#ifdef KESTROV_WITH_SDL
#include "frontend/sdl/SdlFrontEnd.h"
#endif

// Works in three stages: every subcommand is registered with its options bound to locals, one
// parse fills those locals, and then the subcommand that was parsed runs and its result becomes
// the exit code. Checks that CLI11 does not make during the parse are made just before the command
// starts, and they return 2 like any other bad usage.
int main(int argc, char** argv) {
    CLI::App app{"Kestrov, a match-three puzzle game"};
    // Zero subcommands must be allowed for a bare kestrov to reach the game at the end of main;
    // two in one call are a usage error.
    app.require_subcommand(0, 1);
    app.set_version_flag("--version", Kestrov::VersionText());
    auto* play = app.add_subcommand("play", "Play the game in a window (the default)");
    // CLI11 keeps references to the bound variables and writes to them during the parse, so this
    // object and the other option holders must live in main's scope until then. A field whose
    // option is not given keeps its default.
    Kestrov::App::PlayOptions playOptions;
    // These two stay as text here because they are checked after the parse; an empty string means
    // the option was not given.
    std::string size;
    std::string screenshots;
    // Range and IsMember checks run inside the parse, so --level 0 never reaches the game but ends
    // in the ParseError handler below.
    play->add_option("--level", playOptions.level, "Open this level's popup at start")
        ->check(CLI::Range(1, 1000000));
    play->add_option("--ai", playOptions.ai, "Let an automatic player play the level (best or random)")
        ->check(CLI::IsMember({"best", "random"}));
    play->add_option("--offers", playOptions.offers,
                     "With --ai: answer the extra-moves offer with refuse (the default), accept (when the coins pay) "
                     "or leave it to be answered on screen (ask)")
        ->check(CLI::IsMember({"refuse", "accept", "ask"}));
    std::string settingsFile;
    play->add_option("--settings", settingsFile,
                     "Keep the settings (profile, progress, an interrupted level) in this file; a scripted run "
                     "otherwise keeps them in memory");
    play->add_flag("--headless", playOptions.headless,
                   "Run without a window (with --input-script or --frames)");
    play->add_option("--input-script", playOptions.inputScript, "Drive the game from a scripted input file");
    play->add_option("--screenshots", screenshots, "Folder for the script's screenshots (default: .)");
    play->add_option("--size", size, "Window size in pixels, WIDTHxHEIGHT (default 540x960)");
    play->add_option("--frames", playOptions.maxFrames, "Stop after this many frames")
        ->check(CLI::Range(1, 1000000000));
    play->add_option("--seed", playOptions.seed, "Seed of the random source");
    play->add_option("--server", playOptions.server,
                     "The game's server (http://HOST:PORT), kept as the setting for later runs; none forgets it");
    // Not a field of playOptions: the address is handed on through the environment, as the
    // analytics and time server options are.
    std::string adServer;
    play->add_option("--ad-server", adServer,
                     "The server whose house ads the game shows, e.g. http://127.0.0.1:8470 (replaces "
                     "KESTROV_AD_SERVER; without one no ad is shown)");
    std::string analyticsLog, analyticsServer, analyticsQueue;
    play->add_option("--analytics-log", analyticsLog,
                     "Write the game's analytics events to this JSON Lines file (replaces KESTROV_ANALYTICS_LOG)");
    play->add_option("--analytics-server", analyticsServer,
                     "Send the game's analytics events to this server, e.g. http://127.0.0.1:8470 (replaces "
                     "KESTROV_ANALYTICS_SERVER)");
    play->add_option("--analytics-queue", analyticsQueue,
                     "Where events wait for the server (an SQLite file; default: beside the player's data)");
    std::string ntpServers;
    play->add_option(
        Kestrov::Profile::NetworkTimeServerList::CommandLineFlag, ntpServers,
        "Network time servers to ask, host[:port], comma-separated (replaces KESTROV_NTP_SERVERS)");
    auto* sim =
        app.add_subcommand("sim", "Play levels headless with automatic players and report their difficulty");
    auto* check = app.add_subcommand("check", "Check level documents and report every problem");
    // A command object holds both its options and the Run that uses them, so it has to outlive the
    // parse and is still needed at the dispatch below.
    Kestrov::App::CheckCommand checkCommand;
    check->add_option("paths", checkCommand.paths,
                      "Level documents or folders of them (default: content/levels)");
    check->add_flag("--json", checkCommand.json, "Print the problems as a JSON array");
    check->add_option("--prototypes", checkCommand.prototypes,
                      "The prototype catalogue (default: content/prototypes.xml)");
    auto* show = app.add_subcommand("show", "Print the character view of level documents");
    Kestrov::Editor::ShowCommand showCommand;
    // At least one file is required and each must exist, so a mistyped path fails as bad usage
    // before Run is called. The check command has neither condition, since its paths may be
    // folders or be left out.
    show->add_option("files", showCommand.files, "Level documents")->required()->check(CLI::ExistingFile);
    show->add_option("--color", showCommand.color, "Colours: auto (on a terminal), always or never")
        ->check(CLI::IsMember({"auto", "always", "never"}));
    show->add_option("--prototypes", showCommand.prototypes,
                     "The prototype catalogue (default: content/prototypes.xml)");
    auto* edit = app.add_subcommand("edit", "Edit a level document in a window");
    Kestrov::Editor::EditCommand editCommand;
    std::string editSize, editScreenshots;
    // Has no ExistingFile check, because a path that does not exist yet is a valid way to start a
    // new document.
    edit->add_option("file", editCommand.file, "The level document (made when it does not exist), or NEW");
    edit->add_option("--size", editSize, "Window size in pixels, WIDTHxHEIGHT (default 1100x760)");
    edit->add_option("--runs", editCommand.runs, "Simulated runs per player (default 200)")->check(CLI::Range(1, 1000000));
    edit->add_option("--seed", editCommand.seed, "Seed of the simulation (default 1)");
    edit->add_option("--threads", editCommand.threads, "Simulation threads (default: every core)")
        ->check(CLI::Range(0, 1024));
    edit->add_option("--input-script", editCommand.inputScript, "Drive the editor from a scripted input file");
    edit->add_option("--screenshots", editScreenshots, "Folder for the script's screenshots (default: .)");
    edit->add_flag("--headless", editCommand.headless, "Run without a window (with --input-script)");
    Kestrov::App::SimCommand simCommand;
    // The sim options are declared by the command itself, which binds them to its own fields; the
    // same object must therefore be the one that runs later.
    simCommand.AddOptions(*sim);
    auto* serve = app.add_subcommand("serve", "Run the game's server: sign-in, cloud profiles, friends");
#ifdef KESTROV_WITH_SERVER
    Kestrov::Server::ServeCommand serveCommand;
    serveCommand.AddOptions(*serve);
#else
    // The server's program reads its options (and its --help): every argument goes to it as given.
    serve->prefix_command();
    // CLI11 gives every subcommand a help flag of its own; with no name passed it is removed, so
    // that kestrov serve --help is not answered here.
    serve->set_help_flag();
#endif
    // Help and version requests also leave the parse as a ParseError, so the handler sees them as
    // well as real mistakes. app.exit prints the fitting text and returns the code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Bad usage exits with 2 (help and version requests keep CLI11's 0).
        const int code = app.exit(error);
        // CLI11 has a separate nonzero code for each kind of error, such as 105 for a failed
        // validation; all of them are folded into 2.
        return code == 0 ? 0 : 2;
    }
    // At most one subcommand can have been parsed, so the order of these tests does not matter.
    // Each branch returns, which leaves the code after them to play and to no subcommand at all.
    if (check->parsed()) return checkCommand.Run(std::cout, std::cerr);
    // Whether standard output is a terminal is found here and passed in, as Run gets only a stream
    // and cannot ask it; the auto colour setting depends on the answer.
    if (show->parsed()) return showCommand.Run(std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
    if (sim->parsed()) return simCommand.Run(std::cout, std::cerr);
    if (edit->parsed()) {
        // sscanf returns how many numbers it stored: 1100x760 gives 2, while 1100 alone gives 1
        // and is refused. The bounds come after that test, so they are applied only once both
        // numbers have been read. Without --size the width and height already in editCommand
        // stand.
        if (!editSize.empty() && (std::sscanf(editSize.c_str(), "%dx%d", &editCommand.width, &editCommand.height) != 2 ||
                                  editCommand.width < 640 || editCommand.height < 480 || editCommand.width > 8192 ||
                                  editCommand.height > 8192)) {
            std::fprintf(stderr, "kestrov edit: --size \"%s\" is not WIDTHxHEIGHT from 640x480 to 8192x8192\n",
                         editSize.c_str());
            return 2;
        }
        if (!editScreenshots.empty()) {
            std::error_code ec;
            // The overload with an error code does not throw; a missing path simply yields false
            // and gets the same message as a plain file.
            if (!std::filesystem::is_directory(editScreenshots, ec)) {
                std::fprintf(stderr, "kestrov edit: --screenshots \"%s\" is not a folder\n", editScreenshots.c_str());
                return 2;
            }
            editCommand.screenshots = editScreenshots;
        }
        // Stays null for a headless edit, so Run receives no front end in that case.
        std::unique_ptr<Kestrov::App::PlayFrontEnd> editFrontEnd;
#ifdef KESTROV_WITH_SDL
        if (!editCommand.headless) editFrontEnd = std::make_unique<Kestrov::FrontEnd::SdlFrontEnd>();
#elif defined(KESTROV_HAS_WINDOW_PROGRAM)
        // A build without SDL passes the original argv to the window program, which then gets the
        // same command line. The checks above have already run, so a bad size or folder is
        // reported without starting it.
        if (!editCommand.headless) return Kestrov::App::SiblingProgram::Exec(Kestrov::App::SiblingProgram::kWindow, argv);
#endif
        return editCommand.Run(std::move(editFrontEnd));
    }
#ifdef KESTROV_WITH_SERVER
    if (serve->parsed()) return serveCommand.Run(std::cout, std::cerr);
#else
    if (serve->parsed()) return Kestrov::App::SiblingProgram::Exec(Kestrov::App::SiblingProgram::kServer, argv);
#endif
    // The game is the default: without a subcommand the program plays.
    {
        if (!ntpServers.empty()) {
            // Checked here so a bad flag stops the program; the game's world reads the list from the
            // environment setting when trusted time first asks for it.
            auto servers = Kestrov::Profile::NetworkTimeServerList::Parse(
                ntpServers, Kestrov::Profile::NetworkTimeServerList::CommandLineFlag);
            // The parsed list is used only for this test; what goes into the environment is the
            // text as it was typed.
            if (!servers) {
                std::fprintf(stderr, "kestrov play: %s\n", servers.error().c_str());
                return 2;
            }
            ::setenv(Kestrov::Profile::NetworkTimeServerList::EnvironmentVariable, ntpServers.c_str(), 1);
        }
        // The final 1 makes setenv overwrite, so an option wins over a variable inherited from the
        // shell, while an option not given leaves that variable in force. All of these must be set
        // before the game is started or handed over below.
        if (!analyticsLog.empty()) ::setenv("KESTROV_ANALYTICS_LOG", analyticsLog.c_str(), 1);
        if (!analyticsServer.empty()) ::setenv("KESTROV_ANALYTICS_SERVER", analyticsServer.c_str(), 1);
        if (!analyticsQueue.empty()) ::setenv("KESTROV_ANALYTICS_QUEUE", analyticsQueue.c_str(), 1);
        if (!adServer.empty()) {
            if (adServer.rfind("http://", 0) != 0 && adServer.rfind("https://", 0) != 0) {
                std::fprintf(stderr, "kestrov play: --ad-server \"%s\" is no http:// or https:// address\n",
                             adServer.c_str());
                return 2;
            }
            ::setenv("KESTROV_AD_SERVER", adServer.c_str(), 1);
        }
        // Checked before the game starts, so a wrong folder stops the program at once and not at
        // the script's first screenshot.
        if (!screenshots.empty()) {
            std::error_code ec;
            if (!std::filesystem::is_directory(screenshots, ec)) {
                std::fprintf(stderr, "kestrov play: --screenshots \"%s\" is not a folder\n",
                             screenshots.c_str());
                return 2;
            }
            playOptions.screenshots = screenshots;
        }
        // Assigned only when given, so the game can still tell that no file was named.
        if (!settingsFile.empty()) playOptions.settings = settingsFile;
        if (!size.empty()) {
            // Read into locals first, so playOptions is changed only by a size that passed every
            // test. 540x960 stores two numbers and passes; 32x960 fails the lower bound of 64.
            int width = 0, height = 0;
            if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2 || width < 64 || height < 64 ||
                width > 8192 || height > 8192) {
                std::fprintf(stderr, "kestrov play: --size \"%s\" is not WIDTHxHEIGHT between 64 and 8192\n",
                             size.c_str());
                return 2;
            }
            playOptions.width = width;
            playOptions.height = height;
        }
        // Remains null in a build without SDL. A build with SDL fills it for headless runs too,
        // and playOptions.headless goes along to RunPlay.
        std::unique_ptr<Kestrov::App::PlayFrontEnd> frontEnd;
#ifdef KESTROV_WITH_SDL
        frontEnd = std::make_unique<Kestrov::FrontEnd::SdlFrontEnd>();
#elif defined(KESTROV_HAS_WINDOW_PROGRAM)
        // Only a run with a window is handed over; a headless one continues in this process.
        if (!playOptions.headless) return Kestrov::App::SiblingProgram::Exec(Kestrov::App::SiblingProgram::kWindow, argv);
#endif
        return Kestrov::App::RunPlay(playOptions, std::move(frontEnd));
    }
}
