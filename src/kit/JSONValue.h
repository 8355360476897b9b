#pragma once
// A generic JSON value as the kit's JSON reader produces it and its writer consumes it: a map from text
// to value (kept in insertion order), a list, a text, a signed 64-bit integer, a double, a boolean, or
// none. Accessors never throw: asking a value for a kind it is not gives an empty or fallback answer,
// so code reading an answer from outside can walk it without checking every step.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Kestrov::Kit {

class JSONValue {
public:
    enum class Kind { None, String, Int, Double, Bool, List, Map };

    using List = std::vector<JSONValue>;

    // Text → value in the order the names were first stored. Storing a name again replaces its value
    // in place, so the name keeps its first position.
    class Map {
    public:
        using Entry = std::pair<std::string, JSONValue>;

        Map() = default;
        Map(std::initializer_list<Entry> entries);

        void Set(std::string name, JSONValue value);
        // The value stored under `name`, or null when there is none.
        const JSONValue* Find(std::string_view name) const;
        JSONValue* Find(std::string_view name);
        // Takes `name` out, keeping the order of the others; false when there was no such name.
        bool Remove(std::string_view name);
        bool Contains(std::string_view name) const { return Find(name) != nullptr; }

        std::size_t size() const { return entries_.size(); }
        bool empty() const { return entries_.empty(); }
        std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
        std::vector<Entry>::const_iterator end() const { return entries_.end(); }

        // Equal when the same names hold equal values in the same order.
        bool operator==(const Map& other) const;

    private:
        // Small maps are searched in a line; past this many names a hash index keeps a large object
        // from costing a search of all earlier names per name (quadratic reading).
        static constexpr std::size_t LinearSearchLimit = 8;

        struct NameHash {
            using is_transparent = void;
            std::size_t operator()(std::string_view name) const {
                return std::hash<std::string_view>{}(name);
            }
        };

        std::size_t IndexOf(std::string_view name) const;  // size() when absent.
        void BuildIndex();

        std::vector<Entry> entries_;
        std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
    };

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(std::string text) : data_(std::move(text)) {}
    JSONValue(std::string_view text) : data_(std::string(text)) {}
    JSONValue(const char* text) : data_(std::string(text)) {}
    // A single character is a text: a char as that byte, a wider character as the UTF-8 of its code
    // (U+FFFD for a surrogate or a code beyond U+10FFFF).
    JSONValue(char character) : data_(std::string(1, character)) {}
    JSONValue(char8_t character) : JSONValue(static_cast<char32_t>(character)) {}
    JSONValue(char16_t character) : JSONValue(static_cast<char32_t>(character)) {}
    JSONValue(wchar_t character) : JSONValue(static_cast<char32_t>(character)) {}
    JSONValue(char32_t character);
    JSONValue(bool flag) : data_(flag) {}
    // Every integer type is stored as a signed 64-bit integer, except unsigned values above its
    // largest, which become the nearest double rather than wrapping round to a negative number.
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t> &&
             !std::same_as<T, char16_t> && !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>)
        JSONValue(T number) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(int64_t)) {
            if (number > static_cast<T>(INT64_MAX)) {
                data_ = static_cast<double>(number);
                return;
            }
        }
        data_ = static_cast<int64_t>(number);
    }
    template <std::floating_point T>
    JSONValue(T number) : data_(static_cast<double>(number)) {}
    JSONValue(List list) : data_(std::move(list)) {}
    JSONValue(Map map) : data_(std::move(map)) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }

    bool IsNull() const { return kind() == Kind::None; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsInt() const { return kind() == Kind::Int; }
    bool IsDouble() const { return kind() == Kind::Double; }
    bool IsNumber() const { return IsInt() || IsDouble(); }
    bool IsBool() const { return kind() == Kind::Bool; }
    bool IsList() const { return kind() == Kind::List; }
    bool IsMap() const { return kind() == Kind::Map; }

    // The text, or an empty text for any other kind.
    const std::string& AsString() const;
    // The integer, or `fallback` for any other kind (a double is not cut down to an integer).
    int64_t AsInt(int64_t fallback = 0) const;
    // The double; an integer is widened to a double; `fallback` for any other kind.
    double AsDouble(double fallback = 0) const;
    bool AsBool(bool fallback = false) const;
    // The list or map, or an empty one for any other kind.
    const List& AsList() const;
    const Map& AsMap() const;
    // Mutable access for building: turns a value of another kind into an empty list or map first.
    List& MutableList();
    Map& MutableMap();

    // The value stored under `name` in a map; none when this is not a map or has no such name.
    const JSONValue& Get(std::string_view name) const;
    // The value at `index` in a list; none when this is not a list or the index is past its end.
    const JSONValue& At(std::size_t index) const;

    bool operator==(const JSONValue& other) const { return data_ == other.data_; }

private:
    // The order of the alternatives follows `Kind`.
    std::variant<std::monostate, std::string, int64_t, double, bool, List, Map> data_;
};

}  // namespace Kestrov::Kit
