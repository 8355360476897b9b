#pragma once
// `kestrov check [--json] [--prototypes FILE] [FILE|DIR]...`: checks level documents (by default the
// shipped content/levels) against the prototype catalogue and prints the report.
// Exit status: 0 when no document has an error (warnings allowed), 1 when any has, 2 on bad usage
// (a path that does not exist, a catalogue that cannot be read).

#include <ostream>
#include <string>
#include <vector>

namespace Kestrov::App {

class CheckCommand {
public:
    std::vector<std::string> paths;  // Empty: the content folder's levels.
    std::string prototypes;          // Empty: the content folder's prototypes.xml.
    bool json = false;

    int Run(std::ostream& out, std::ostream& err) const;
};

}  // namespace Kestrov::App
