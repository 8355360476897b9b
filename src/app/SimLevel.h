#pragma once
// One level handed to the simulator: its number, the file it came from, how the command line named
// it, and the document's text, or why the document could not be read.

#include <string>

namespace Kestrov::App {

struct SimLevel {
    int number = 0;
    std::string file;
    std::string document;
    std::string error;  // Non-empty when the document could not be read; its runs then fail.
    std::string name;   // How the level was given: the file, or the catalogue number; "": `number`.
};

}  // namespace Kestrov::App
