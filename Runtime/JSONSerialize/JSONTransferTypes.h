#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeTraits.h"

// What the JSON reader and writer need to know of a transferred type beyond its SerializeTraits:
// which types are text, which are containers, and the engine type name a value is read under
// (the key of name conversions).
namespace json_detail
{
template<class T>
struct IsContainer : std::false_type
{
};
template<class E, class A>
struct IsContainer<std::vector<E, A>> : std::true_type
{
};
template<class E>
struct IsContainer<dynamic_array<E>> : std::true_type
{
};

template<class T>
constexpr bool kIsString = std::is_same_v<T, std::string> || std::is_same_v<T, DerudStr>;

template<class T>
constexpr bool kIsInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template<class T>
const char* TypeNameOf()
{
    if constexpr (IsContainer<T>::value)
        return "vector";
    else if constexpr (kIsString<T>)
        return "string";
    else
        return SerializeTraits<T>::GetTypeString();
}

// The sizing of a native vector the reader fills from an array of n values: no capacity is kept
// beyond n, except when the size is already n.
template<class E, class A>
void ResizeTrimmed(std::vector<E, A>& vector, size_t n)
{
    if (n == vector.size())
        return;
    if (n < vector.size())
    {
        std::vector<E, A> trimmed(vector.begin(), vector.begin() + (std::ptrdiff_t)n, vector.get_allocator());
        vector.swap(trimmed);
        return;
    }
    if (n == vector.capacity())
    {
        vector.resize(n);
        return;
    }
    std::vector<E, A> grown(vector.get_allocator());
    grown.reserve(n);
    grown.insert(grown.end(), vector.begin(), vector.end());
    grown.resize(n);
    vector.swap(grown);
}

template<class E>
void ResizeTrimmed(dynamic_array<E>& array, size_t n)
{
    array.resize_initialized(n);
}
}
