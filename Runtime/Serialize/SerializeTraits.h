#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"

// SerializeTraits<T> tells every transfer function how a type is visited. Each specialisation has
//   GetTypeString()             the type name recorded in type trees;
//   IsBasicType()               a plain number of fixed size, moved by TransferBasicData;
//   MightContainPPtr()          false lets the reference-remapping pass skip the field;
//   AllowTransferOptimization() memory layout equals stream layout (no padding, no byte swap
//                               needed to interpret it), so arrays of it move as one block;
//   GetMinimumByteSize()        the fewest stream bytes one value takes, which bounds element
//                               counts read from a stream by the bytes left;
//   Transfer(data, transfer)    the visit itself.
// Containers add value_type, IsContinousMemoryArray() and ResizeSTLStyleArray.
//
// A class or struct is visited through its own `template<class TF> void Transfer(TF&)`. It may
// declare (see DECLARE_SERIALIZE below) a static GetTypeString for its type-tree name, and
// optionally the constants kMightContainPPtr, kAllowTransferOptimization and
// kMinimumStreamedByteSize.

template<class T, class Enable = void>
struct SerializeTraits;

namespace serialize_detail
{
template<class T>
concept HasTypeString = requires {
    { T::GetTypeString() } -> std::convertible_to<const char*>;
};
template<class T>
concept HasClassString = requires {
    { T::GetClassStringStatic() } -> std::convertible_to<const char*>;
};
template<class T>
concept DeclaresMightContainPPtr = requires { T::kMightContainPPtr; };
template<class T>
concept DeclaresTransferOptimization = requires { T::kAllowTransferOptimization; };
template<class T>
concept DeclaresMinimumByteSize = requires { T::kMinimumStreamedByteSize; };

// Writers walk const containers through the same visit as readers; they never modify.
template<class T>
T& NonConst(const T& value)
{
    return const_cast<T&>(value);
}
}

// Inside a struct body: names the struct in type trees and declares its field list.
#define DECLARE_SERIALIZE(TypeName)                      \
public:                                                  \
    static const char* GetTypeString() { return #TypeName; } \
    template<class TransferFunction>                     \
    void Transfer(TransferFunction& transfer);

// A class or struct with its own Transfer.
template<class T, class Enable>
struct SerializeTraits
{
    typedef T value_type;

    static const char* GetTypeString()
    {
        if constexpr (serialize_detail::HasTypeString<T>)
            return T::GetTypeString();
        else if constexpr (serialize_detail::HasClassString<T>)
            return T::GetClassStringStatic();
        else
            return "Generic";
    }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr()
    {
        if constexpr (serialize_detail::DeclaresMightContainPPtr<T>)
            return T::kMightContainPPtr;
        else
            return true;
    }
    static constexpr bool AllowTransferOptimization()
    {
        if constexpr (serialize_detail::DeclaresTransferOptimization<T>)
            return T::kAllowTransferOptimization;
        else
            return false;
    }
    static constexpr size_t GetMinimumByteSize()
    {
        if constexpr (serialize_detail::DeclaresMinimumByteSize<T>)
            return T::kMinimumStreamedByteSize;
        else
            return 1;   // a struct with fields takes at least one byte
    }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// --- basic types -------------------------------------------------------------------------------

template<class T>
struct BasicSerializeTraits
{
    typedef T value_type;
    static constexpr bool IsBasicType() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    // bool is excluded: a stored byte other than 0 and 1 must not become an invalid bool.
    static constexpr bool AllowTransferOptimization() { return !std::is_same_v<T, bool>; }
    static constexpr size_t GetMinimumByteSize() { return sizeof(T); }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        transfer.TransferBasicData(data);
    }
};

#define DERUD_BASIC_SERIALIZE_TRAITS(Type, Name)                       \
    template<>                                                         \
    struct SerializeTraits<Type> : BasicSerializeTraits<Type>          \
    {                                                                  \
        static const char* GetTypeString() { return Name; }            \
    };

DERUD_BASIC_SERIALIZE_TRAITS(bool, "bool")
DERUD_BASIC_SERIALIZE_TRAITS(char, "char")
DERUD_BASIC_SERIALIZE_TRAITS(signed char, "SInt8")
DERUD_BASIC_SERIALIZE_TRAITS(unsigned char, "UInt8")
DERUD_BASIC_SERIALIZE_TRAITS(short, "SInt16")
DERUD_BASIC_SERIALIZE_TRAITS(unsigned short, "UInt16")
DERUD_BASIC_SERIALIZE_TRAITS(int, "int")
DERUD_BASIC_SERIALIZE_TRAITS(unsigned int, "unsigned int")
// int64_t is long on this platform and long long elsewhere: both are "SInt64".
DERUD_BASIC_SERIALIZE_TRAITS(long, "SInt64")
DERUD_BASIC_SERIALIZE_TRAITS(unsigned long, "UInt64")
DERUD_BASIC_SERIALIZE_TRAITS(long long, "SInt64")
DERUD_BASIC_SERIALIZE_TRAITS(unsigned long long, "UInt64")
DERUD_BASIC_SERIALIZE_TRAITS(float, "float")
DERUD_BASIC_SERIALIZE_TRAITS(double, "double")

static_assert(sizeof(long) == 8 && sizeof(long long) == 8, "64-bit integers");

// Enums travel as their underlying integer.
template<class T>
struct SerializeTraits<T, std::enable_if_t<std::is_enum_v<T>>>
{
    typedef std::underlying_type_t<T> Underlying;
    typedef T value_type;
    static const char* GetTypeString() { return SerializeTraits<Underlying>::GetTypeString(); }
    static constexpr bool IsBasicType() { return true; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return true; }
    static constexpr size_t GetMinimumByteSize() { return sizeof(T); }

    template<class TransferFunction>
    static void Transfer(T& data, TransferFunction& transfer)
    {
        Underlying value = (Underlying)data;
        transfer.TransferBasicData(value);
        data = (T)value;
    }
};

// --- strings: int32 byte count, the bytes, alignment to 4 --------------------------------------

template<class Traits, class Allocator>
struct SerializeTraits<std::basic_string<char, Traits, Allocator>>
{
    typedef std::basic_string<char, Traits, Allocator> Container;
    typedef char value_type;
    static const char* GetTypeString() { return "string"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return false; }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }
    static constexpr bool IsContinousMemoryArray() { return true; }

    template<class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        // The characters form an "Array" (meta flag 1); the string aligns after it.
        transfer.TransferSTLStyleArray(data, kHideInEditorMask);
        transfer.Align();
    }

    static void ResizeSTLStyleArray(Container& data, int count, MemLabelIdentifier) { data.resize((size_t)count); }
};

// --- sequences: int32 element count, the elements ----------------------------------------------

template<class Container, class Element, bool kContinuous>
struct SequenceSerializeTraits
{
    typedef Element value_type;
    static const char* GetTypeString() { return "vector"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<Element>::MightContainPPtr(); }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }
    static constexpr bool IsContinousMemoryArray() { return kContinuous; }

    template<class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

template<class T, class Allocator>
struct SerializeTraits<std::vector<T, Allocator>> : SequenceSerializeTraits<std::vector<T, Allocator>, T, true>
{
    static_assert(!std::is_same_v<T, bool>, "std::vector<bool> has no addressable elements; use dynamic_array<UInt8>");
    static void ResizeSTLStyleArray(std::vector<T, Allocator>& data, int count, MemLabelIdentifier) { data.resize((size_t)count); }
};

template<class T, class Allocator>
struct SerializeTraits<std::list<T, Allocator>> : SequenceSerializeTraits<std::list<T, Allocator>, T, false>
{
    static const char* GetTypeString() { return "list"; }
    static void ResizeSTLStyleArray(std::list<T, Allocator>& data, int count, MemLabelIdentifier) { data.resize((size_t)count); }
};

template<class T, size_t Align>
struct SerializeTraits<dynamic_array<T, Align>> : SequenceSerializeTraits<dynamic_array<T, Align>, T, true>
{
    // An array with no storage yet is filled under the reader's label.
    static void ResizeSTLStyleArray(dynamic_array<T, Align>& data, int count, MemLabelIdentifier label)
    {
        if (data.capacity() == 0)
            data.set_label(label);
        data.resize_initialized((size_t)count);
    }
    // For a reader that fills every new element from one block of stored bytes it has checked
    // are there: initialising them first would write the whole array twice.
    static void ResizeForBlockRead(dynamic_array<T, Align>& data, int count, MemLabelIdentifier label)
    {
        if constexpr (std::is_trivially_destructible_v<T>)
        {
            if (data.capacity() == 0)
                data.set_label(label);
            data.resize_uninitialized((size_t)count);
        }
        else
        {
            ResizeSTLStyleArray(data, count, label);
        }
    }
};

// --- pairs, sets and maps ----------------------------------------------------------------------

template<class First, class Second>
struct SerializeTraits<std::pair<First, Second>>
{
    typedef std::pair<First, Second> value_type;
    static const char* GetTypeString() { return "pair"; }
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr()
    {
        return SerializeTraits<std::remove_const_t<First>>::MightContainPPtr() || SerializeTraits<Second>::MightContainPPtr();
    }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize()
    {
        return SerializeTraits<std::remove_const_t<First>>::GetMinimumByteSize() + SerializeTraits<Second>::GetMinimumByteSize();
    }

    template<class TransferFunction>
    static void Transfer(value_type& data, TransferFunction& transfer)
    {
        // A map's key is const in the container; only writers and the remapping pass (for keys
        // without references) visit it in place, and neither changes it.
        transfer.Transfer(const_cast<std::remove_const_t<First>&>(data.first), "first");
        transfer.Transfer(data.second, "second");
    }
};

// Sets and maps: int32 count, then the elements. Reading clears the container and inserts each
// element; a container with unique keys keeps the first of repeated keys.
template<class Container, class Key, class Element>
struct AssociativeSerializeTraits
{
    typedef Key key_type;
    typedef Element value_type;   // what is read and inserted (a map's pair with a mutable key)
    static constexpr bool IsBasicType() { return false; }
    static constexpr bool MightContainPPtr() { return SerializeTraits<Element>::MightContainPPtr(); }
    static constexpr bool AllowTransferOptimization() { return false; }
    static constexpr size_t GetMinimumByteSize() { return 4; }

    template<class TransferFunction>
    static void Transfer(Container& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(data);
    }
};

template<class T, class Compare, class Allocator>
struct SerializeTraits<std::set<T, Compare, Allocator>> : AssociativeSerializeTraits<std::set<T, Compare, Allocator>, T, T>
{
    static const char* GetTypeString() { return "set"; }
};

template<class T, class Compare, class Allocator>
struct SerializeTraits<std::multiset<T, Compare, Allocator>> : AssociativeSerializeTraits<std::multiset<T, Compare, Allocator>, T, T>
{
    static const char* GetTypeString() { return "set"; }
};

template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::map<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::map<Key, Value, Compare, Allocator>, Key, std::pair<Key, Value>>
{
    static const char* GetTypeString() { return "map"; }
};

template<class Key, class Value, class Compare, class Allocator>
struct SerializeTraits<std::multimap<Key, Value, Compare, Allocator>>
    : AssociativeSerializeTraits<std::multimap<Key, Value, Compare, Allocator>, Key, std::pair<Key, Value>>
{
    static const char* GetTypeString() { return "map"; }
};
