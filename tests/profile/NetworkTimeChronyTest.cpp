// The time source against a real network-time server: Debian's chronyd, started as a child on
// 127.0.0.1 at a free port, serving its own clock at stratum 8 (it never touches the system clock).
// chronyd comes from scripts/install-deps.sh --with-test-tools; without it this test fails.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Result.h"
#include "engine/World.h"
#include "profile/ITimeSource.h"
#include "profile/NetworkTimeFakeServer.h"
#include "profile/NetworkTimeServerList.h"
#include "profile/NetworkTimeSource.h"

using namespace Kestrov::Profile;
using Kestrov::Engine::Error;
using Kestrov::Engine::Result;
using Kestrov::Engine::World;
using namespace std::chrono_literals;

namespace {

// One chronyd child with its configuration, pid file, drift file and log in a temporary folder.
class Chrony {
public:
    ~Chrony() { Stop(); }

    Result<void> Start() {
        const std::string program = FindProgram();
        if (program.empty()) {
            return Error{"chronyd is not installed (run scripts/install-deps.sh --with-test-tools)"};
        }
        char pattern[] = "/tmp/kestrov-chrony-XXXXXX";
        if (!::mkdtemp(pattern)) return Error{"could not make a temporary folder for chronyd"};
        folder_ = pattern;
        port_ = Testing::ClosedLoopbackPort();
        if (port_ == 0) return Error{"could not find a free port on 127.0.0.1"};
        {
            std::ofstream config(folder_ / "chrony.conf");
            config << "port " << port_ << "\n"
                   << "bindaddress 127.0.0.1\n"
                   << "allow 127.0.0.1\n"
                   << "local stratum 8\n"
                   << "cmdport 0\n"
                   << "pidfile " << (folder_ / "chronyd.pid").string() << "\n"
                   << "driftfile " << (folder_ / "chrony.drift").string() << "\n";
        }
        // In the foreground (-d, logging to the log file), IPv4 only, never steering the clock (-x),
        // ending by itself after two minutes should this test die before stopping it. As root it
        // would drop to its own user, which cannot write the temporary folder, so it keeps root;
        // as anyone else it needs -U to start at all.
        std::vector<std::string> args = {program, "-d",  "-4", "-x",
                                         "-t",    "120", "-f", (folder_ / "chrony.conf").string()};
        if (::geteuid() == 0) {
            args.insert(args.end(), {"-u", "root"});
        } else {
            args.push_back("-U");
        }
        // Everything the child needs is made before the fork: between fork and exec only
        // async-signal-safe calls are allowed.
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int logFile =
            ::open((folder_ / "chronyd.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFile < 0) return Error{"could not make chronyd's log file"};
        pid_ = ::fork();
        if (pid_ < 0) {
            ::close(logFile);
            return Error{"could not fork to start chronyd"};
        }
        if (pid_ == 0) {
            ::dup2(logFile, STDOUT_FILENO);
            ::dup2(logFile, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            static const char message[] = "could not run chronyd\n";
            (void)!::write(STDERR_FILENO, message, sizeof(message) - 1);
            ::_exit(127);
        }
        ::close(logFile);
        return WaitUntilListening();
    }

    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            const auto deadline = std::chrono::steady_clock::now() + 5s;
            while (::waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    ::kill(pid_, SIGKILL);
                    ::waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(10ms);
            }
            pid_ = -1;
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
            folder_.clear();
        }
    }

    uint16_t port() const { return port_; }

    std::string Log() const {
        std::ifstream in(folder_ / "chronyd.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static std::string FindProgram() {
        for (const char* path :
             {"/usr/sbin/chronyd", "/sbin/chronyd", "/usr/bin/chronyd", "/usr/local/sbin/chronyd"}) {
            if (::access(path, X_OK) == 0) return path;
        }
        return {};
    }

    // chronyd is ready once it holds its port: until then binding the port ourselves succeeds.
    // Nothing is sent to find out.
    Result<void> WaitUntilListening() {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                const std::string how = WIFEXITED(status)
                                            ? "with exit code " + std::to_string(WEXITSTATUS(status))
                                            : "on signal " + std::to_string(WTERMSIG(status));
                return Error{"chronyd ended at start " + how + "; its log:\n" + Log()};
            }
            const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(port_);
            const bool taken = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
                               errno == EADDRINUSE;
            ::close(probe);
            if (taken) return Kestrov::Engine::Ok();
            std::this_thread::sleep_for(20ms);
        }
        return Error{"chronyd did not open port " + std::to_string(port_) + " within 10 s; its log:\n" +
                     Log()};
    }

    std::filesystem::path folder_;
    uint16_t port_ = 0;
    pid_t pid_ = -1;
};

TEST(NetworkTimeChrony, TrustedTimeFromALocalChronydIsKnownAndWithinASecondOfTheSystemClock) {
    Chrony chrony;
    const auto started = chrony.Start();
    ASSERT_TRUE(started) << "chronyd could not start: " << started.error();

    World world(1);
    const auto set = NetworkTimeServerList::Override("127.0.0.1:" + std::to_string(chrony.port()));
    ASSERT_TRUE(set) << set.error();
    NetworkTimeSource network;
    ITimeSource& source = network;  // As the trusted clock holds it.
    source.Start();
    TimeSourcePoll poll;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
        world.Frame();
        poll = source.Poll();
        if (poll.status != TimeSourcePoll::Status::Pending) break;
        std::this_thread::sleep_for(1ms);
    }

    std::string failures;
    for (const auto& line : network.failures()) failures += line + "\n";
    ASSERT_EQ(poll.status, TimeSourcePoll::Status::Answered) << failures << "chronyd's log:\n"
                                                             << chrony.Log();
    ASSERT_TRUE(poll.utc.has_value());
    const auto offset = poll.utc->ToUnix() - std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(offset), 1s)
        << "off by " << std::chrono::duration_cast<std::chrono::milliseconds>(offset).count() << " ms";
    // The answer came from chronyd as configured, not from anything else on the machine.
    EXPECT_EQ(network.answer()->stratum, 8);
    EXPECT_EQ(network.answeredBy()->port, chrony.port());

    chrony.Stop();
}

}  // namespace
