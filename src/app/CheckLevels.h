#pragma once
// The level checker: reads level documents and reports every problem with its file and line.
//
// Errors (the level cannot be loaded or built as written): XML that does not parse; a missing
// required attribute or list element; a number or coordinate that does not parse; a prototype name
// the catalogue does not know, one whose class the program does not build, or one of the wrong kind
// for its place; a document beyond the limits of `Level::LevelLimits`; two cells at one position; a
// cell or a multi-cell object outside the field; a multi-cell object over a cell that does not exist.
// Warnings (the level loads but is probably not what its designer meant): a size outside the
// declared limits; no generator; star thresholds that do not increase; a content listed under the
// wrong kind; an undefined colour in the mask; a goal with no prototype; a document that does not
// open with its <level> tag (it cannot be preloaded).
// A bad document never stops the check of the others.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/CheckProblem.h"
#include "app/PrototypeCatalogue.h"
#include "engine/Result.h"

namespace Kestrov::App {

class CheckLevels {
public:
    struct Summary {
        int levels = 0;  // Documents checked.
        int errors = 0;
        int warnings = 0;
        std::vector<CheckProblem> problems;  // In file order, then line order.
    };

    explicit CheckLevels(const PrototypeCatalogue& catalogue) : catalogue_(catalogue) {}

    // Whether the program builds the prototype of a catalogue name (its class is made). When set, a
    // rule, bonus, goal, extension or content the catalogue knows but the program does not build is
    // an error, as the simulator and the game refuse such a level.
    std::function<bool(std::string_view name)> isBuilt;

    // Every problem of one document. `file` is the name used in the problems.
    std::vector<CheckProblem> CheckText(std::string_view text, const std::string& file) const;
    // Each path is a document, or a folder whose *.xml files are checked in name order. A path that
    // does not exist is an error.
    Engine::Result<Summary> CheckPaths(const std::vector<std::filesystem::path>& paths) const;

    // The files a path stands for, sorted by name; an error when it does not exist.
    static Engine::Result<std::vector<std::filesystem::path>> ExpandPath(const std::filesystem::path& path);

private:
    const PrototypeCatalogue& catalogue_;
};

}  // namespace Kestrov::App
