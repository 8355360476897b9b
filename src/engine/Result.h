/*
 * Carries either a value or an error message out of an operation that can fail. Callers test ok()
 * or the bool conversion first, then read value() or error(); asserts guard that order.
 */
#pragma once
// Results of data and I/O operations: a value, or an error whose message names what was wrong.

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace Kestrov::Engine {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can return a plain value or an Error directly.
    Result(T value) : data_(std::move(value)) {}
    Result(Error error) : data_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(data_); }
    explicit operator bool() const { return ok(); }
    T& value() & {
        assert(ok());
        return std::get<T>(data_);
    }
    const T& value() const& {
        assert(ok());
        return std::get<T>(data_);
    }
    // Chosen for an rvalue, as in std::move(r).value(), so the value can be moved out instead of
    // copied.
    T&& value() && {
        assert(ok());
        return std::get<T>(std::move(data_));
    }
    T* operator->() { return &value(); }
    const std::string& error() const {
        assert(!ok());
        return std::get<Error>(data_).message;
    }

private:
    std::variant<T, Error> data_;
};

// With no value to hold, success is simply the absence of an error; an empty message still counts
// as failure.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : error_(std::move(error.message)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const std::string& error() const {
        assert(!ok());
        return *error_;
    }

private:
    std::optional<std::string> error_;
};

inline Result<void> Ok() { return {}; }

}  // namespace Kestrov::Engine
