#pragma once
// The error raised when a text form (a coordinate, a range) cannot be read. Its message names the text
// and the expected form; readers of level documents let it reach the level loader, which reports it.

#include <stdexcept>
#include <string>

namespace Kestrov::Kit {

class FormatError : public std::runtime_error {
public:
    explicit FormatError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Kestrov::Kit
