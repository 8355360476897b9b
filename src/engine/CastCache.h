#pragma once
// `dynamic_cast` with its answers remembered. A cast walks the class hierarchy of the object and
// compares type names on the way, which is most of what looking a component or an interface up
// costs. Its answer depends only on the object's most derived class and on which base sub-object
// the pointer addresses (its offset in the whole object): the cast fails for every such object, or
// finds the target at the same distance from the pointer in every one (the layout of a class is
// fixed). So the first object of each shape pays the cast and the others a look-up.

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace Kestrov::Engine {

class CastCache {
public:
    // Exactly `dynamic_cast<T*>(object)` (T* may be a const pointer when `object` is one).
    template <class T, class From>
    static T* Cast(From* object) {
        if constexpr (std::is_base_of_v<T, From>) {
            return object;
        } else {
            if (!object) return nullptr;
            // Per thread and per cast, so worlds on other threads share nothing.
            thread_local std::unordered_map<Shape, Answer, ShapeHash> answers;
            const Shape shape = ShapeOf(object);
            const char* from = reinterpret_cast<const char*>(object);
            auto found = answers.find(shape);
            if (found == answers.end()) {
                T* result = dynamic_cast<T*>(object);
                const std::ptrdiff_t delta = result ? reinterpret_cast<const char*>(result) - from : 0;
                found = answers.emplace(shape, Answer{result != nullptr, delta}).first;
            }
            if (!found->second.found) return nullptr;
            return reinterpret_cast<T*>(const_cast<char*>(from + found->second.delta));
        }
    }

private:
    // The most derived class of an object and the offset of the addressed sub-object in it.
    struct Shape {
        const std::type_info* type;
        std::ptrdiff_t offset;
        bool operator==(const Shape&) const = default;
    };
    struct Answer {
        bool found;
        std::ptrdiff_t delta;  // From the pointer cast to the target sub-object.
    };
    struct ShapeHash {
        size_t operator()(const Shape& s) const {
            return std::hash<const void*>{}(s.type) ^ (static_cast<size_t>(s.offset) * 0x9E3779B97F4A7C15ull);
        }
    };
    template <class From>
    static Shape ShapeOf(From* object) {
        const void* whole = dynamic_cast<const void*>(object);
        return {&typeid(*object), reinterpret_cast<const char*>(object) - static_cast<const char*>(whole)};
    }
};

}  // namespace Kestrov::Engine
