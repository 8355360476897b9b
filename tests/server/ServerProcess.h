#pragma once
// A real `kestrov serve` for a test: started on a free loopback port, stopped (SIGTERM) when the object
// goes. Its request log goes to a file the test can read.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BuildPaths.h"

namespace Kestrov::Server::Testing {

class ServerProcess {
public:
    // Starts the server with `--database database` and the extra arguments, on `port` (0: a free one);
    // port() is 0 when it failed (startError() says why).
    ServerProcess(const std::string& database, const std::filesystem::path& logFile,
                  std::vector<std::string> extra = {}, int port = 0)
        : logFile_(logFile) {
        std::vector<std::string> args = {KESTROV_BINARY, "serve",  "--port",    std::to_string(port),
                                         "--database",   database, "--threads", "16"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int pipeEnds[2];
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return;
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(pipeEnds[1], STDOUT_FILENO);
            ::dup2(log, STDERR_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(pipeEnds[1]);
        ::close(log);
        // The first line is "kestrov serve: listening on http://127.0.0.1:PORT (...)".
        FILE* out = ::fdopen(pipeEnds[0], "r");
        char line[512] = {};
        if (out && std::fgets(line, sizeof line, out)) {
            const std::string text = line;
            const auto at = text.find("127.0.0.1:");
            if (at != std::string::npos) port_ = std::stoi(text.substr(at + 10));
        }
        if (out) std::fclose(out);
        if (port_ == 0) startError_ = "the server did not start: " + Log();
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    int port() const { return port_; }
    const std::string& startError() const { return startError_; }

    // Stops the server; its exit status (-1 when it did not exit by itself).
    int Stop() {
        if (pid_ <= 0) return exitStatus_;
        ::kill(pid_, SIGTERM);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
        exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return exitStatus_;
    }

    std::string Log() const {
        std::ifstream in(logFile_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path logFile_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
    std::string startError_;
};

}  // namespace Kestrov::Server::Testing
