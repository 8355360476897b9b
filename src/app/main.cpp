// kestrov: the game, the level simulator and the level checker in one program.

#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "app/CheckCommand.h"
#include "app/SimCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"Kestrov, a match-three puzzle game"};
    app.require_subcommand(0, 1);
    auto* play = app.add_subcommand("play", "Play the game in a window (not built yet)");
    auto* sim = app.add_subcommand("sim", "Play levels headless with automatic players and report their difficulty");
    auto* check = app.add_subcommand("check", "Check level documents and report every problem");
    Kestrov::App::CheckCommand checkCommand;
    check->add_option("paths", checkCommand.paths, "Level documents or folders of them (default: content/levels)");
    check->add_flag("--json", checkCommand.json, "Print the problems as a JSON array");
    check->add_option("--prototypes", checkCommand.prototypes, "The prototype catalogue (default: content/prototypes.xml)");
    Kestrov::App::SimCommand simCommand;
    simCommand.AddOptions(*sim);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Bad usage exits with 2 (help and version requests keep CLI11's 0).
        const int code = app.exit(error);
        return code == 0 ? 0 : 2;
    }
    if (app.get_subcommands().empty()) {
        std::printf("%s", app.help().c_str());
        return 0;
    }
    if (check->parsed()) return checkCommand.Run(std::cout, std::cerr);
    if (sim->parsed()) return simCommand.Run(std::cout, std::cerr);
    (void)play;
    std::fprintf(stderr, "kestrov: %s is not available yet\n", app.get_subcommands().front()->get_name().c_str());
    return 2;
}
