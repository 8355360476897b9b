#pragma once
// A level document as the editor holds it: the file it came from, the design read from it, and
// saving in the game's own form (the writer's attribute order and tabs), so that a document opened
// and saved unchanged is the same file byte for byte. Parameters the game does not read are kept
// in their lists and written back, and so are attributes of the root element the game does not
// know (in their place); an optional root attribute ("physic", "mask", "r_colors") the document left
// out stays out while it keeps the value its absence means, and so does an empty "bigObjects" list.
//
// Saving writes a temporary file beside the target and renames it over the target, so a failed
// save never leaves half a document.

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/Result.h"
#include "level/LevelDesign.h"

namespace Kestrov::Editor {

class LevelDocument {
public:
    std::filesystem::path file;  // Empty for a new document not saved yet.
    Level::LevelDesign design;
    // The document's text as it was read or last saved.
    std::string savedText;

    // Reads a document within the game's limits; the error names the file and what was wrong.
    static Engine::Result<LevelDocument> Open(const std::filesystem::path& file);
    // A new swap-rule level of that size: every cell a chip, the top row generators, no goal.
    static LevelDocument New(int width, int height);

    // The text saving would write now.
    std::string Text() const;
    // Whether saving now would change the file.
    bool Modified() const { return Text() != savedText; }
    // Whether the text read from the file is exactly what the game writes for it (a hand-edited
    // document with other spacing, or with attributes the game does not know, is not).
    bool ReadsBackExactly() const { return readBackExactly_; }

    Engine::Result<void> Save();
    Engine::Result<void> SaveAs(const std::filesystem::path& target);

private:
    bool readBackExactly_ = true;
    // The root's attributes as read: names in document order, with the values of those the game
    // does not know.
    std::vector<std::string> rootOrder_;
    std::vector<std::pair<std::string, std::string>> unknownRoot_;
    bool bigObjectsRead_ = true;  // Whether the document had the optional "bigObjects" list.
};

}  // namespace Kestrov::Editor
