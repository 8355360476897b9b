#pragma once
// `kestrov show FILE... [--color auto|always|never] [--prototypes FILE]`: prints the character view
// of each level document (see DesignView). Exit status 0, 1 when a document cannot be read, 2 on
// bad usage (a catalogue that cannot be read).

#include <ostream>
#include <string>
#include <vector>

namespace Kestrov::Editor {

class ShowCommand {
public:
    std::vector<std::string> files;
    std::string prototypes;      // Empty: the content folder's prototypes.xml.
    std::string color = "auto";  // auto: when the standard output is a terminal.

    int Run(std::ostream& out, std::ostream& err, bool outputIsTerminal) const;
};

}  // namespace Kestrov::Editor
