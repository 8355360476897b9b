#include "server/ServeCommand.h"

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "server/GameServer.h"
#include "server/ServerCrypto.h"

namespace Kestrov::Server {

void ServeCommand::AddOptions(CLI::App& command) {
    command.add_option("--host", host, "Address to listen on (default 127.0.0.1)");
    command.add_option("--port", port, "Port to listen on; 0 picks a free one (default 8470)")
        ->check(CLI::Range(0, 65535));
    command.add_option(
        "--database", database,
        "A SQLite file, or postgresql://USER@HOST/NAME (default: server.sqlite in the data folder)");
    command.add_option("--certificate", certificate, "PEM certificate: serve HTTPS (with --key)");
    command.add_option("--key", privateKey, "PEM private key of --certificate");
    command
        .add_option("--token-lifetime", tokenLifetime, "Seconds an access token stays valid (default 7 days)")
        ->check(CLI::Range(1, 365 * 24 * 3600));
    command.add_option("--threads", threads, "Request threads (default 32)")->check(CLI::Range(1, 1024));
    command.add_flag("--quiet", quiet, "Do not log requests");
    command.add_option("--ads", adsFolder, "The house ads' folder (default: the content's ads/)");
    command.add_option("--sim-report", simReport,
                       "A kestrov sim --json report: the dashboard shows its predictions beside the players'");
    command.add_option("--ad-secret-file", adSecretFile,
                       "A file holding the secret that signs rewarded views (default: a random one per run)");
}

std::string ServeCommand::DefaultDatabase() {
    std::filesystem::path folder;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
        folder = data;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::filesystem::path(home) / ".local" / "share";
    } else {
        folder = ".";
    }
    return (folder / "kestrov" / "server.sqlite").string();
}

int ServeCommand::Run(std::ostream& out, std::ostream& err) const {
    if (certificate.empty() != privateKey.empty()) {
        err << "kestrov serve: --certificate and --key go together" << std::endl;
        return 2;
    }
    if (!ServerCrypto::Initialize()) {
        err << "kestrov serve: libsodium cannot start (no source of randomness)" << std::endl;
        return 1;
    }
    auto opened = OpenSqlDatabase(database.empty() ? DefaultDatabase() : database);
    if (!opened) {
        err << "kestrov serve: " << opened.error() << std::endl;
        return 1;
    }
    const std::string described = opened.value()->Describe();
    auto storage = ServerStorage::Open(std::move(opened).value());
    if (!storage) {
        err << "kestrov serve: " << described << ": " << storage.error() << std::endl;
        return 1;
    }
    GameServer::Options options;
    options.tokenLifetime = std::chrono::seconds(tokenLifetime);
    options.threads = threads;
    options.certificate = certificate;
    options.privateKey = privateKey;
    options.log = quiet ? nullptr : &err;
    auto secret = adSecretFile.empty() ? Engine::Result<std::string>(ServerCrypto::RandomToken())
                                       : AdServer::ReadSecret(adSecretFile);
    if (!secret) {
        err << "kestrov serve: " << secret.error() << std::endl;
        return 1;
    }
    auto ads = AdServer::Open(adsFolder.empty() ? AdServer::DefaultFolder() : std::filesystem::path(adsFolder),
                              std::move(secret).value());
    if (!ads) {
        err << "kestrov serve: " << ads.error() << std::endl;
        return 1;
    }
    options.ads = std::move(ads).value();
    auto analytics = AnalyticsServer::Open(storage.value()->database());
    if (!analytics) {
        err << "kestrov serve: " << described << ": " << analytics.error() << std::endl;
        return 1;
    }
    options.analytics = std::move(analytics).value();
    auto dashboard = Dashboard::Open(storage.value()->database(), simReport);
    if (!dashboard) {
        err << "kestrov serve: " << dashboard.error() << std::endl;
        return 1;
    }
    options.dashboard = std::move(dashboard).value();
    GameServer server(std::move(storage).value(), options);
    if (!server.valid()) {
        err << "kestrov serve: cannot use the certificate " << certificate << " with the key " << privateKey
            << std::endl;
        return 1;
    }
    // SIGINT and SIGTERM are taken by one thread that stops the server, so no handler runs inside a
    // request thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int bound = server.Bind(host, port);
    if (bound <= 0) {
        err << "kestrov serve: cannot listen on " << host << ":" << port << std::endl;
        return 1;
    }
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.Stop();
    });
    const std::string shownHost = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    out << "kestrov serve: listening on " << (server.tls() ? "https" : "http") << "://" << shownHost << ":"
        << bound << " (" << described << ")" << std::endl;
    const bool served = server.Listen();
    // Listen also ends when the server fails; the stopper thread is released either way.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
    err << "kestrov serve: stopped" << std::endl;
    return served ? 0 : 1;
}

}  // namespace Kestrov::Server
