/*
 * Turns the command line's level arguments into the list of levels to simulate. Folders and files
 * are read into documents, which are sorted and renumbered from 1, while catalogue numbers are
 * looked up in the shipped folder after it went through the same numbering. A document that cannot
 * be read stays in the list with its error set, whereas a bad argument or a folder that cannot be
 * listed fails the whole gathering.
 */
#include "app/SimLevelList.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "engine/Resources.h"
#include "level/LevelDesign.h"
#include "level/LevelLimits.h"

namespace Kestrov::App {

namespace {

// The whole text must be a decimal integer that fits an int: "12a" fails although `number` already
// holds 12, so use `number` only on true. "-3" passes and is left to the caller's range check.
bool IsNumber(const std::string& text, int& number) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

SimLevel SimLevelList::ReadFile(const std::filesystem::path& file) {
    SimLevel level;
    level.file = file.string();
    auto text = Engine::Resources::ReadFileChecked(file, Level::LevelLimits::maxFileBytes);
    if (!text) {
        level.error = text.error();
        return level;
    }
    level.document = std::move(text).value();
    auto preloaded = Level::LevelDesign::Preload(level.document);
    if (!preloaded) {
        level.error = preloaded.error();
    } else {
        level.number = preloaded.value().number;
    }
    return level;
}

// Looks only at the folder's own entries, not at subfolders. An error midway also ends the loop,
// so `ec` is checked afterwards and no partial list is returned.
Engine::Result<std::vector<SimLevel>> SimLevelList::ReadFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".xml") files.push_back(it->path());
    if (ec) return Engine::Error{"cannot list " + folder.string() + ": " + ec.message()};
    // Directory order is unspecified; sorting keeps the numbering repeatable when documents share
    // a number.
    std::sort(files.begin(), files.end());
    std::vector<SimLevel> levels;
    for (const auto& file : files) levels.push_back(ReadFile(file));
    return levels;
}

// Replaces each document's own number by its position: 10, 3, 10 and a broken one become 2, 1, 3
// and 4. Broken documents go last so that they do not shift the readable ones.
std::vector<SimLevel> SimLevelList::Number(std::vector<SimLevel> documents) {
    std::vector<SimLevel> readable, broken;
    for (auto& level : documents) (level.error.empty() ? readable : broken).push_back(std::move(level));
    std::stable_sort(readable.begin(), readable.end(),
                     [](const SimLevel& a, const SimLevel& b) { return a.number < b.number; });
    std::vector<SimLevel> numbered;
    for (auto& level : readable) numbered.push_back(std::move(level));
    for (auto& level : broken) numbered.push_back(std::move(level));
    for (size_t i = 0; i < numbered.size(); ++i) numbered[i].number = static_cast<int>(i) + 1;
    return numbered;
}

Engine::Result<std::vector<SimLevel>> SimLevelList::Gather(const std::vector<std::string>& inputs,
                                                           const std::filesystem::path& shippedFolder) {
    std::vector<SimLevel> shipped;
    bool shippedRead = false;
    // Reads the shipped folder at most once, and only when a number or an empty input list needs
    // it.
    auto readShipped = [&]() -> Engine::Result<void> {
        if (shippedRead) return Engine::Ok();
        auto levels = ReadFolder(shippedFolder);
        if (!levels) return Engine::Error{levels.error()};
        shipped = Number(std::move(levels.value()));
        shippedRead = true;
        return Engine::Ok();
    };
    if (inputs.empty()) {
        if (auto read = readShipped(); !read) return Engine::Error{read.error()};
        return shipped;
    }

    // Paths are numbered together; catalogue numbers keep the catalogue's own.
    std::vector<SimLevel> documents;
    std::vector<SimLevel> picked;
    for (const std::string& input : inputs) {
        int number = 0;
        std::error_code ec;
        // An existing path wins over a number, so a file named "12" is read as a file.
        if (!std::filesystem::exists(input, ec) && IsNumber(input, number)) {
            if (auto read = readShipped(); !read) return Engine::Error{read.error()};
            if (number < 1 || number > static_cast<int>(shipped.size()))
                return Engine::Error{"there is no level " + input + " (the catalogue has " +
                                     std::to_string(shipped.size()) + ")"};
            // Copied, not moved, because the same number may be given again.
            picked.push_back(shipped[static_cast<size_t>(number - 1)]);
            picked.back().name = std::to_string(number);
        } else if (std::filesystem::is_directory(input, ec)) {
            auto levels = ReadFolder(input);
            if (!levels) return Engine::Error{levels.error()};
            for (auto& level : levels.value()) documents.push_back(std::move(level));
        } else if (std::filesystem::exists(input, ec)) {
            documents.push_back(ReadFile(input));
        } else {
            return Engine::Error{"no such level document or folder: " + input};
        }
    }
    std::vector<SimLevel> levels = Number(std::move(documents));
    // Files given are told apart by their names, not by the numbers they are given here.
    for (auto& level : levels) level.name = level.file;
    // Picked levels follow all documents, whatever the argument order, and may repeat a document's
    // number.
    for (auto& level : picked) levels.push_back(std::move(level));
    return levels;
}

}  // namespace Kestrov::App
