#pragma once
// A throw-away PostgreSQL 15 for a test: initdb in a temporary folder (as the postgres user when the
// test runs as root, since initdb refuses root), a server on a unix socket only (no TCP port), one
// database "kestrov_test"; stopped and removed when the object goes. available() is false, with the
// reason in problem(), when the PostgreSQL binaries are not installed or the server would not start.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace Kestrov::Server::Testing {

class PostgresProcess {
public:
    static constexpr const char* Binaries = "/usr/lib/postgresql/15/bin";

    PostgresProcess() {
        const std::filesystem::path bin = Binaries;
        if (!std::filesystem::exists(bin / "initdb") || !std::filesystem::exists(bin / "pg_ctl")) {
            problem_ = std::string("PostgreSQL 15 is not installed (no ") + Binaries +
                       "/initdb); scripts/install-deps.sh --with-test-tools installs it";
            return;
        }
        std::random_device device;
        folder_ = std::filesystem::temp_directory_path() / ("kestrov-pg-" + std::to_string(device()));
        std::filesystem::create_directories(folder_ / "data");
        std::filesystem::create_directories(folder_ / "sock");
        asUser_ = ::geteuid() == 0 ? "runuser -u postgres -- " : "";
        if (::geteuid() == 0) Run("chown -R postgres:postgres '" + folder_.string() + "'");
        Run("chmod 700 '" + (folder_ / "data").string() + "'");
        if (!Run(asUser_ + bin.string() + "/initdb -D '" + (folder_ / "data").string() +
                 "' -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >'" +
                 (folder_ / "initdb.log").string() + "' 2>&1")) {
            problem_ = "initdb failed (see " + (folder_ / "initdb.log").string() + ")";
            return;
        }
        if (!Run(asUser_ + bin.string() + "/pg_ctl -D '" + (folder_ / "data").string() + "' -l '" +
                 (folder_ / "data" / "server.log").string() + "' -w -t 30 -o \"-c listen_addresses='' -k " +
                 (folder_ / "sock").string() +
                 " -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300\" "
                 "start "
                 ">/dev/null 2>&1")) {
            problem_ = "PostgreSQL did not start (see its log in " + (folder_ / "data").string() + ")";
            return;
        }
        started_ = true;
        if (!Run(asUser_ + bin.string() + "/createdb -h '" + (folder_ / "sock").string() +
                 "' -U postgres kestrov_test >/dev/null 2>&1")) {
            problem_ = "createdb failed";
            return;
        }
        available_ = true;
    }
    ~PostgresProcess() {
        if (started_) {
            Run(asUser_ + std::string(Binaries) + "/pg_ctl -D '" + (folder_ / "data").string() +
                "' -m fast -w -t 30 stop >/dev/null 2>&1");
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }
    PostgresProcess(const PostgresProcess&) = delete;
    PostgresProcess& operator=(const PostgresProcess&) = delete;

    bool available() const { return available_; }
    const std::string& problem() const { return problem_; }
    // A libpq URI of the database, through the unix socket.
    std::string Url(const std::string& database = "kestrov_test") const {
        return "postgresql://postgres@/" + database + "?host=" + (folder_ / "sock").string();
    }
    // Makes another empty database; false when it cannot.
    bool CreateDatabase(const std::string& name) const {
        return Run(asUser_ + std::string(Binaries) + "/createdb -h '" + (folder_ / "sock").string() +
                   "' -U postgres " + name + " >/dev/null 2>&1");
    }

private:
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

    std::filesystem::path folder_;
    std::string asUser_;
    std::string problem_;
    bool started_ = false;
    bool available_ = false;
};

}  // namespace Kestrov::Server::Testing
