#include "app/SiblingProgram.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace Kestrov::App {

int SiblingProgram::Exec(const char* fileName, char** argv) {
    // Beside the running file, not argv[0]: the program may have been started through PATH or a link.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        std::fprintf(stderr, "kestrov: cannot find the running program (/proc/self/exe): %s\n",
                     ec.message().c_str());
        return 2;
    }
    const std::string sibling = (self.parent_path() / fileName).string();
    ::execv(sibling.c_str(), argv);
    std::fprintf(stderr, "kestrov: cannot start %s: %s\n", sibling.c_str(), std::strerror(errno));
    return 2;
}

}  // namespace Kestrov::App
