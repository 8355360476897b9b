// kestrov: the game, the level simulator and the level checker in one program.

#include <CLI/CLI.hpp>

#include <cstdio>

int main(int argc, char** argv) {
    CLI::App app{"Kestrov, a match-three puzzle game"};
    app.require_subcommand(0, 1);
    auto* play = app.add_subcommand("play", "Play the game in a window (not built yet)");
    auto* sim = app.add_subcommand("sim", "Play levels headless with automatic players and report their difficulty (not built yet)");
    auto* check = app.add_subcommand("check", "Check level documents and report every problem (not built yet)");
    CLI11_PARSE(app, argc, argv);
    if (app.get_subcommands().empty()) {
        std::printf("%s", app.help().c_str());
        return 0;
    }
    (void)play;
    (void)sim;
    (void)check;
    std::fprintf(stderr, "kestrov: %s is not available yet\n", app.get_subcommands().front()->get_name().c_str());
    return 2;
}
