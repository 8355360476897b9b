#pragma once
// The resource loader: text files under the content folder by resource path ("Levels/12",
// "Languages/English"). The first path element names a folder and is matched without regard to case
// (content/levels); a file is found with or without its extension (.xml, .txt, .json).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace Kestrov::Engine {

struct TextAsset {
    std::string name;  // File name without extension.
    std::filesystem::path file;
    std::string text;
};

class Resources {
public:
    Resources() : Resources(DefaultRoot()) {}
    explicit Resources(std::filesystem::path root) : root_(std::move(root)) {}

    // Where the content folder was found, and why that one.
    struct Found {
        std::filesystem::path folder;
        std::string source;  // "KESTROV_CONTENT", "the working directory" or "the installation".
        std::string Describe() const { return folder.string() + " (from " + source + ")"; }
    };
    // The content folder, as a designer expects it: $KESTROV_CONTENT; else the working directory's
    // content/ (when it holds a levels/ folder), so a working copy plays and checks its own levels;
    // else the installed one: content/ beside the program or in a parent folder of it, else the
    // source tree's content/.
    static Found FindDefaultRoot();
    static std::filesystem::path DefaultRoot() { return FindDefaultRoot().folder; }

    const std::filesystem::path& root() const { return root_; }
    void SetRoot(std::filesystem::path root) { root_ = std::move(root); }

    std::optional<std::filesystem::path> Resolve(std::string_view resourcePath) const;
    std::optional<std::string> LoadText(std::string_view resourcePath) const;
    // Every text file in a folder, sorted by file name.
    std::vector<TextAsset> LoadAllTexts(std::string_view folder) const;

    // The largest file any reader of the program takes in.
    static constexpr std::uintmax_t maxFileBytes = 64u << 20;
    // A whole file of at most `maxBytes`. The error names the file and says what is wrong: missing,
    // a folder, a device (/dev/null, /dev/zero), unreadable, or larger than the limit (checked while
    // reading, so a pipe that never ends stops there too).
    static Result<std::string> ReadFileChecked(const std::filesystem::path& file,
                                               std::uintmax_t maxBytes = maxFileBytes);
    // The same without the reason.
    static std::optional<std::string> ReadFile(const std::filesystem::path& file);

private:
    std::optional<std::filesystem::path> ResolveFolder(std::string_view folder) const;
    std::filesystem::path root_;
};

}  // namespace Kestrov::Engine
