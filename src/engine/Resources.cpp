/*
 * Finds text files by resource path below a root folder and reads them whole. Single loads go
 * through Resolve, which leaves the first element to ResolveFolder; bulk loads call ResolveFolder
 * directly. Both read through ReadFile, which drops the reason that ReadFileChecked gives for a
 * failure. Nothing is cached, so a changed root or file shows at the next call.
 */
#include "engine/Resources.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "BuildPaths.h"

namespace Kestrov::Engine {

namespace {
// Tried in this order, the empty one first, so a name given with its extension matches as it
// stands.
const char* const kExtensions[] = {"", ".xml", ".txt", ".json"};

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter: std::tolower is undefined for negative char values.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A path element of a resource path may not climb out of the content folder.
bool IsSafeElement(std::string_view element) {
    // An empty element comes from a leading, trailing or doubled slash, so "/12" and "Levels/" are
    // refused as well.
    return !element.empty() && element != "." && element != ".." &&
           element.find('\\') == std::string_view::npos;
}
}  // namespace

Resources::Found Resources::FindDefaultRoot() {
    // An empty variable counts as unset. A set one wins without a check that the folder exists.
    if (const char* env = std::getenv("KESTROV_CONTENT"); env && *env) return {env, "KESTROV_CONTENT"};
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    if (!ec && std::filesystem::is_directory(here / "content" / "levels", ec)) {
        return {here / "content", "the working directory"};
    }
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the program's folder: for /opt/game/bin/app it tries /opt/game/bin,
        // /opt/game, /opt and /.
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (std::filesystem::is_directory(dir / "content" / "levels", ec)) {
                return {dir / "content", "the installation"};
            }
            // The parent of "/" is "/" itself, so dir never becomes empty there and the loop needs
            // this exit.
            if (dir == dir.parent_path()) break;
        }
    }
#ifdef KESTROV_CONTENT_DIR
    return {KESTROV_CONTENT_DIR, "the installation"};
#else
    return {"content", "the installation"};
#endif
}

std::optional<std::filesystem::path> Resources::ResolveFolder(std::string_view folder) const {
    std::error_code ec;
    std::filesystem::path exact = root_ / std::string(folder);
    // An exact match wins over names that differ only in case, and saves the scan.
    if (std::filesystem::is_directory(exact, ec)) return exact;
    for (auto& entry : std::filesystem::directory_iterator(root_, ec))
        if (entry.is_directory() && EqualIgnoringCase(entry.path().filename().string(), folder))
            return entry.path();
    return std::nullopt;
}

std::optional<std::filesystem::path> Resources::Resolve(std::string_view resourcePath) const {
    std::vector<std::string> elements;
    std::string current;
    for (char ch : resourcePath) {
        if (ch == '/') {
            elements.push_back(current);
            current.clear();
        } else {
            current += ch;
        }
    }
    // The last element has no slash after it, so it is added here. An empty path gives one empty
    // element, which is refused below.
    elements.push_back(current);
    for (auto& e : elements)
        if (!IsSafeElement(e)) return std::nullopt;
    std::filesystem::path base = root_;
    // "Levels/12" takes its base from ResolveFolder and leaves "12" as the file name. Elements in
    // between are appended with their case as given; a single element is looked up in the root
    // itself.
    if (elements.size() > 1) {
        auto folder = ResolveFolder(elements.front());
        if (!folder) return std::nullopt;
        base = *folder;
        for (size_t i = 1; i + 1 < elements.size(); ++i) base /= elements[i];
    }
    std::error_code ec;
    for (const char* extension : kExtensions) {
        std::filesystem::path file = base / (elements.back() + extension);
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return std::nullopt;
}

Result<std::string> Resources::ReadFileChecked(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return Error{file.string() + ": no such file"};
    if (std::filesystem::is_directory(status)) return Error{file.string() + ": is a folder, not a file"};
    if (std::filesystem::is_character_file(status) || std::filesystem::is_block_file(status) ||
        std::filesystem::is_socket(status))
        return Error{file.string() + ": is a device, not a file"};
    const auto tooLarge = [&] {
        return Error{file.string() + ": is larger than the limit of " + std::to_string(maxBytes) + " bytes"};
    };
    // Only a regular file has a size to test up front; a pipe relies on the count in the loop.
    if (std::filesystem::is_regular_file(status)) {
        const auto size = std::filesystem::file_size(file, ec);
        if (!ec && size > maxBytes) return tooLarge();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) return Error{file.string() + ": cannot be read"};
    std::string text;
    char buffer[1 << 16];
    // The last read usually comes up short and ends the loop, but its bytes are still appended:
    // 70000 bytes arrive as 65536 and then 4464.
    while (in) {
        in.read(buffer, sizeof buffer);
        const auto got = static_cast<size_t>(in.gcount());
        // Tested before appending, so text never outgrows the limit; a file of exactly maxBytes
        // passes.
        if (text.size() + got > maxBytes) return tooLarge();
        text.append(buffer, got);
    }
    // Reaching the end sets the fail bit too, so only bad() tells a read error from a normal end.
    if (in.bad()) return Error{file.string() + ": cannot be read"};
    return text;
}

std::optional<std::string> Resources::ReadFile(const std::filesystem::path& file) {
    auto text = ReadFileChecked(file);
    if (!text) return std::nullopt;
    return std::move(text).value();
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) const {
    auto file = Resolve(resourcePath);
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::vector<TextAsset> Resources::LoadAllTexts(std::string_view folder) const {
    std::vector<TextAsset> assets;
    auto dir = ResolveFolder(folder);
    if (!dir) return assets;
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(*dir, ec)) {
        if (!entry.is_regular_file()) continue;
        auto text = ReadFile(entry.path());
        if (!text) continue;
        assets.push_back({entry.path().stem().string(), entry.path(), std::move(*text)});
    }
    // Directory order is unspecified, so sorting makes the result repeatable. Names compare as
    // text: "10.xml" comes before "2.xml".
    std::sort(assets.begin(), assets.end(),
              [](const TextAsset& a, const TextAsset& b) { return a.file < b.file; });
    return assets;
}

}  // namespace Kestrov::Engine
