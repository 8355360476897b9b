#pragma once
// The program comes as three files side by side. `kestrov` holds the headless game: sim, check, show, and
// play or edit with --headless. `kestrov-window` is the same program with the window front end linked in
// (SDL2 and the ~60 libraries it loads), `kestrov-server` the same with the game's server (libpq and its
// ~20). `kestrov` hands a command that needs a window, and `serve`, to its sibling with the very same
// arguments: a user types the same commands, and a headless process binds none of those libraries at start.

namespace Kestrov::App {

class SiblingProgram {
public:
    // The siblings' file names; the build names its targets' outputs so.
    static constexpr const char* kWindow = "kestrov-window";
    static constexpr const char* kServer = "kestrov-server";

    // Replaces this process by the sibling `fileName` beside the running program, given `argv` unchanged.
    // Returns only when that fails, after saying why on stderr, with exit status 2.
    static int Exec(const char* fileName, char** argv);
};

}  // namespace Kestrov::App
