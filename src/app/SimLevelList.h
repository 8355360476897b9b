#pragma once
// The levels a simulation plays, gathered from the command line: level documents, folders of them
// (every .xml file, by name) and level numbers of the shipped catalogue. The levels are numbered as
// the level catalogue numbers them: sorted by the number their documents carry, then 1, 2, 3 …
// A document that cannot be read keeps its place at the end with its problem, so the others still run.

#include <filesystem>
#include <string>
#include <vector>

#include "app/SimLevel.h"
#include "engine/Result.h"

namespace Kestrov::App {

class SimLevelList {
public:
    // `inputs` empty: every shipped level (`shippedFolder`). A bare number picks that level of the
    // shipped catalogue. A path that does not exist, or a number outside the catalogue, is an error
    // of the whole command (bad usage).
    static Engine::Result<std::vector<SimLevel>> Gather(const std::vector<std::string>& inputs,
                                                        const std::filesystem::path& shippedFolder);
    // Numbers documents as the catalogue does.
    static std::vector<SimLevel> Number(std::vector<SimLevel> documents);
    static Engine::Result<std::vector<SimLevel>> ReadFolder(const std::filesystem::path& folder);
    static SimLevel ReadFile(const std::filesystem::path& file);
};

}  // namespace Kestrov::App
