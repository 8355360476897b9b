#pragma once
// `kestrov serve [--host H] [--port P] [--database PATH|postgresql://...] [--certificate FILE --key FILE]
// [--token-lifetime SECONDS] [--threads N] [--quiet] [--ads DIR] [--ad-secret-file FILE]
// [--sim-report FILE]`: the game's server. It prints one line,
// "kestrov serve: listening on http://HOST:PORT (DATABASE)", once it accepts connections, logs one line
// per request to stderr, and stops on SIGINT or SIGTERM.
//
// Exit status: 0 after a clean stop, 1 when the database or the port cannot be had, 2 on bad usage.

#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace Kestrov::Server {

class ServeCommand {
public:
    std::string host = "127.0.0.1";
    int port = 8470;
    std::string database;  // Empty: server.sqlite in the user's data folder.
    std::string certificate;
    std::string privateKey;
    int tokenLifetime = 7 * 24 * 3600;  // Seconds.
    int threads = 32;
    bool quiet = false;
    std::string adsFolder;     // Empty: the installed content's ads/.
    std::string adSecretFile;  // Empty: a random secret for this run.
    std::string simReport;     // A `kestrov sim --json` report for the dashboard; empty: none.

    void AddOptions(CLI::App& command);
    int Run(std::ostream& out, std::ostream& err) const;

    // $XDG_DATA_HOME/kestrov/server.sqlite, or ~/.local/share/kestrov/server.sqlite.
    static std::string DefaultDatabase();
};

}  // namespace Kestrov::Server
