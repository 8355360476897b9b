#pragma once
// `kestrov edit [FILE|NEW]`: the level editor in a window. FILE is opened when it exists and made
// as a new 7 x 7 level (saved there) when it does not; NEW (or nothing) makes a new level that is
// saved as new-level.xml in the working directory. Flags: --size WxH (window, default 1100x760),
// --runs N and --seed S of the simulator (200 and 1), --threads T, --input-script FILE and
// --screenshots DIR as for `kestrov play` (the script's `report` reads the editor's values, see
// EditorScene::Report), --headless (no window, with a script).

#include <filesystem>
#include <memory>
#include <string>

namespace Kestrov::App {
class PlayFrontEnd;
}

namespace Kestrov::Editor {

class EditCommand {
public:
    std::string file;
    int width = 1100;
    int height = 760;
    int runs = 200;
    uint64_t seed = 1;
    int threads = 0;
    std::string inputScript;
    std::filesystem::path screenshots = ".";
    bool headless = false;

    int Run(std::unique_ptr<App::PlayFrontEnd> frontEnd) const;
};

}  // namespace Kestrov::Editor
