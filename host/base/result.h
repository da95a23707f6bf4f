// A value or a lowercase error message naming the input that failed.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace korvel {

// A struct of its own, so a Result<std::string> can still tell an error from a value when
// constructed.
struct Error {
    std::string message;
};

template <typename T>
class Result {
public:
    // Both constructors are implicit, so a function can return a plain T or Error{...} and the
    // variant picks the alternative.
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }

    // Asserts in debug builds; without assertions, std::get throws std::bad_variant_access on an
    // error.
    T& value() {
        assert(ok());
        return std::get<T>(state_);
    }
    const T& value() const {
        assert(ok());
        return std::get<T>(state_);
    }
    T& operator*() { return value(); }
    T* operator->() { return &value(); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }

    // The same check the other way: calling error() on a value asserts, or makes std::get throw.
    const std::string& error() const {
        assert(!ok());
        return std::get<Error>(state_).message;
    }

private:
    std::variant<T, Error> state_;
};

}  // namespace korvel
