#pragma once
// One finding of the level checker: where it is and what is wrong.

#include <string>

namespace Kestrov::App {

struct CheckProblem {
    enum class Severity { Error, Warning };

    std::string file;
    int line = 1;  // 1-based line in the file.
    Severity severity = Severity::Error;
    std::string message;

    bool operator==(const CheckProblem&) const = default;
};

}  // namespace Kestrov::App
