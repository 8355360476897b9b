/*
 * Stores object entries in insertion order and answers reads of a JSON value without throwing. A
 * map is a vector of entries plus a hash index that exists for larger maps; Set, Find and Remove
 * go through IndexOf, which picks the search, and Set and Remove keep the index in step with the
 * vector. The reading accessors test the held kind and fall back to a given value or a shared
 * empty object, so lookups can be chained through a missing branch.
 */
#include "kit/JSONValue.h"

namespace Kestrov::Kit {

namespace {

// One shared none, so Get and At can return a reference that outlives the call even when nothing
// was found. Asking it for a further name or index gives the same none again.
const JSONValue& NoneValue() {
    static const JSONValue none;
    return none;
}

}  // namespace

JSONValue::JSONValue(char32_t character) {
    auto code = static_cast<uint32_t>(character);
    // Surrogates would otherwise take the three-byte branch and give invalid UTF-8, and codes
    // above 0x10FFFF do not belong in the four-byte branch. The replacement has to come before the
    // length is chosen.
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        code = 0xFFFD;
    }
    std::string text;
    if (code < 0x80) {
        text.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (code >> 6)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        // The lead byte carries the top bits and each following byte six more: 0x20AC gives
        // 0xE0|0x2, 0x80|0x02, 0x80|0x2C, that is E2 82 AC.
        text.push_back(static_cast<char>(0xE0 | (code >> 12)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (code >> 18)));
        text.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
    data_ = std::move(text);
}

// Goes through Set, so a repeated name keeps its first place and takes the last value: a=1, b=2,
// a=3 gives a=3, b=2.
JSONValue::Map::Map(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
        Set(entry.first, entry.second);
    }
}

std::size_t JSONValue::Map::IndexOf(std::string_view name) const {
    // The index is either empty or covers every entry, so a miss in a filled index is final and
    // needs no linear search.
    if (!index_.empty()) {
        auto found = index_.find(name);
        return found == index_.end() ? entries_.size() : found->second;
    }
    for (std::size_t position = 0; position < entries_.size(); ++position) {
        if (entries_[position].first == name) {
            return position;
        }
    }
    return entries_.size();
}

// Expects an empty index: emplace leaves an existing name untouched, so old positions would
// survive a rebuild.
void JSONValue::Map::BuildIndex() {
    index_.reserve(entries_.size() * 2);
    for (std::size_t position = 0; position < entries_.size(); ++position) {
        index_.emplace(entries_[position].first, position);
    }
}

void JSONValue::Map::Set(std::string name, JSONValue value) {
    std::size_t position = IndexOf(name);
    if (position < entries_.size()) {
        entries_[position].second = std::move(value);
        return;
    }
    // `name` is moved from here, so the index below takes its key from the stored entry.
    entries_.emplace_back(std::move(name), std::move(value));
    if (!index_.empty()) {
        // With eight entries the index is still empty; the ninth new name makes the size 9 and
        // builds it, and later names are added one at a time.
        index_.emplace(entries_.back().first, entries_.size() - 1);
    } else if (entries_.size() > LinearSearchLimit) {
        BuildIndex();
    }
}

const JSONValue* JSONValue::Map::Find(std::string_view name) const {
    std::size_t position = IndexOf(name);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

JSONValue* JSONValue::Map::Find(std::string_view name) {
    std::size_t position = IndexOf(name);
    return position < entries_.size() ? &entries_[position].second : nullptr;
}

bool JSONValue::Map::Remove(std::string_view name) {
    std::size_t position = IndexOf(name);
    if (position >= entries_.size()) {
        return false;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    // Every later name moved one place forward; rebuilding is simpler than patching each position.
    index_.clear();
    // Going from nine entries to eight leaves the index empty, which sends IndexOf back to the
    // linear search.
    if (entries_.size() > LinearSearchLimit) {
        BuildIndex();
    }
    return true;
}

bool JSONValue::Map::operator==(const Map& other) const { return entries_ == other.entries_; }

const std::string& JSONValue::AsString() const {
    static const std::string empty;
    const std::string* text = std::get_if<std::string>(&data_);
    return text != nullptr ? *text : empty;
}

int64_t JSONValue::AsInt(int64_t fallback) const {
    const int64_t* number = std::get_if<int64_t>(&data_);
    return number != nullptr ? *number : fallback;
}

double JSONValue::AsDouble(double fallback) const {
    if (const double* number = std::get_if<double>(&data_)) {
        return *number;
    }
    // Integers beyond 2^53 in magnitude may be rounded to the nearest double here.
    if (const int64_t* number = std::get_if<int64_t>(&data_)) {
        return static_cast<double>(*number);
    }
    return fallback;
}

bool JSONValue::AsBool(bool fallback) const {
    const bool* flag = std::get_if<bool>(&data_);
    return flag != nullptr ? *flag : fallback;
}

const JSONValue::List& JSONValue::AsList() const {
    static const List empty;
    const List* list = std::get_if<List>(&data_);
    return list != nullptr ? *list : empty;
}

const JSONValue::Map& JSONValue::AsMap() const {
    static const Map empty;
    const Map* map = std::get_if<Map>(&data_);
    return map != nullptr ? *map : empty;
}

// Whatever the value held before is discarded when it was not a list, so references into the old
// content end with this call.
JSONValue::List& JSONValue::MutableList() {
    if (!IsList()) {
        data_ = List{};
    }
    return std::get<List>(data_);
}

JSONValue::Map& JSONValue::MutableMap() {
    if (!IsMap()) {
        data_ = Map{};
    }
    return std::get<Map>(data_);
}

// The reference points into the map's own storage, so adding or removing names there can
// invalidate it.
const JSONValue& JSONValue::Get(std::string_view name) const {
    const Map* map = std::get_if<Map>(&data_);
    if (map == nullptr) {
        return NoneValue();
    }
    const JSONValue* value = map->Find(name);
    return value != nullptr ? *value : NoneValue();
}

const JSONValue& JSONValue::At(std::size_t index) const {
    const List* list = std::get_if<List>(&data_);
    // The kind is tested first, then the index, so neither a null list nor an element past the end
    // is read.
    return list != nullptr && index < list->size() ? (*list)[index] : NoneValue();
}

}  // namespace Kestrov::Kit
