#pragma once
// The checker's look at a tutorial ("Dialogue" extension): its script must read (every element an
// action, every attribute readable), its cells must be cells of the field, its localized speech must
// have an English phrase, its bombs and characters must be prototypes. Each finding carries the line
// of the action in the level document.

#include <functional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>

#include "app/CheckProblem.h"
#include "app/PrototypeCatalogue.h"
#include "kit/area.h"
#include "kit/int2.h"
#include "level/LineIndex.h"

namespace Kestrov::App {

class CheckDialogue {
public:
    struct Finding {
        int line = 1;
        CheckProblem::Severity severity = CheckProblem::Severity::Error;
        std::string message;
    };

    // `cells` are the field's cells (a cell of the area missing from it is a hole); `phrases` the
    // English phrase keys, none when the language file could not be read (no key is then checked).
    static std::vector<Finding> Run(pugi::xml_node extension, const Level::LineIndex& lines, const Kit::area& field,
                                    const std::set<Kit::int2>& cells, const PrototypeCatalogue& catalogue,
                                    const std::set<std::string>* phrases);
    // The English phrase keys of the current world's content, read once per world; null when missing.
    static const std::set<std::string>* EnglishPhrases();
};

}  // namespace Kestrov::App
