#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/Hash128.h"

// Field-list helpers shared by the global settings managers (player, build, quality and graphics
// settings). They exist because the value types these records name have no field lists of their
// own yet: Vector2f and Vector3f (Runtime/Math) and Hash128 (Runtime/Utilities); and because the
// classes they reference, Texture2D, Shader and ShaderVariantCollection, live in modules above
// this one (Texture, Shaders), so the records name them by class id (ClassReference) instead of
// PPtr<T>, with the same stored form. Each helper is a small type owned here, so no
// SerializeTraits entry is written here for another module's type; the managers can switch to
// other field lists without a change of the stored layout.
//
// Everything here is a value visited by one transfer function on one thread.

namespace settings_transfer
{
// The type-tree builder records this bit on the node of a value-type field ("Vector3f",
// "Vector2f"). Streamed reading and writing ignore it.
inline constexpr TransferMetaFlags kValueTypeNodeMetaFlag = (TransferMetaFlags)0x200000;

// Vector2f as "Vector2f": "x", "y" floats.
struct Vector2fFields
{
    Vector2f& value;

    static const char* GetTypeString() { return "Vector2f"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 8;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
    }
};

// Vector3f as "Vector3f": "x", "y", "z" floats.
struct Vector3fFields
{
    Vector3f& value;

    static const char* GetTypeString() { return "Vector3f"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 12;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.x, "x");
        transfer.Transfer(value.y, "y");
        transfer.Transfer(value.z, "z");
    }
};

template<class TransferFunction>
void TransferVector2f(TransferFunction& transfer, Vector2f& value, const char* name, TransferMetaFlags metaFlags)
{
    Vector2fFields fields{value};
    transfer.Transfer(fields, name, metaFlags | kValueTypeNodeMetaFlag);
}

template<class TransferFunction>
void TransferVector3f(TransferFunction& transfer, Vector3f& value, const char* name, TransferMetaFlags metaFlags)
{
    Vector3fFields fields{value};
    transfer.Transfer(fields, name, metaFlags | kValueTypeNodeMetaFlag);
}
}

// A reference to an object of a class from a module above this one, stored exactly like
// PPtr<T> ("m_FileID", "m_PathID") under the type name "PPtr<ClassName>". Resolving checks the
// object's class against the class id, so a reference to something else gives null (and the
// object model's report). `Tag` names the class:
//
//     struct ShaderReferenceTag { static constexpr ClassIDType kClassID = CLASS_Shader;
//                                 static constexpr const char* kTypeString = "PPtr<Shader>"; };
template<class Tag>
class ClassReference
{
public:
    ClassReference() = default;
    explicit ClassReference(int instanceID) : m_PPtr(instanceID) {}

    static const char* GetTypeString() { return Tag::kTypeString; }
    static constexpr size_t kMinimumStreamedByteSize = 12;
    static constexpr ClassIDType GetReferencedClassID() { return Tag::kClassID; }

    int GetInstanceID() const { return m_PPtr.GetInstanceID(); }
    void SetInstanceID(int instanceID) { m_PPtr.SetInstanceID(instanceID); }

    // The object, loaded from its file when needed; null when there is none or it is not of the
    // tag's class. Main thread.
    Object* Resolve() const
    {
        return m_PPtr.GetInstanceID() != 0 ? InstanceIDToObjectChecked(m_PPtr.GetInstanceID(), Tag::kClassID) : nullptr;
    }

    friend bool operator==(const ClassReference& a, const ClassReference& b) { return a.GetInstanceID() == b.GetInstanceID(); }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        m_PPtr.Transfer(transfer);
    }

private:
    PPtr<Object> m_PPtr;
};

struct Texture2DReferenceTag
{
    static constexpr ClassIDType kClassID = CLASS_Texture2D;
    static constexpr const char* kTypeString = "PPtr<Texture2D>";
};
struct ShaderReferenceTag
{
    static constexpr ClassIDType kClassID = CLASS_Shader;
    static constexpr const char* kTypeString = "PPtr<Shader>";
};
struct ShaderVariantCollectionReferenceTag
{
    static constexpr ClassIDType kClassID = CLASS_ShaderVariantCollection;
    static constexpr const char* kTypeString = "PPtr<ShaderVariantCollection>";
};

typedef ClassReference<Texture2DReferenceTag> Texture2DReference;
typedef ClassReference<ShaderReferenceTag> ShaderReference;
typedef ClassReference<ShaderVariantCollectionReferenceTag> ShaderVariantCollectionReference;

// A Hash128 as it is stored: "Hash128" with sixteen "UInt8" fields "bytes[0]" .. "bytes[15]".
struct StoredHash128
{
    Hash128 hash;

    StoredHash128() = default;
    StoredHash128(const Hash128& value) : hash(value) {}

    static const char* GetTypeString() { return "Hash128"; }
    static constexpr bool kMightContainPPtr = false;
    static constexpr size_t kMinimumStreamedByteSize = 16;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kByteNames[16] = {
            "bytes[0]", "bytes[1]", "bytes[2]", "bytes[3]", "bytes[4]", "bytes[5]", "bytes[6]", "bytes[7]",
            "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]",
        };
        for (int i = 0; i < 16; ++i)
            transfer.Transfer(hash.hashData.bytes[i], kByteNames[i]);
    }
};

// The order of Hash128 keys: the first eight bytes read as a little-endian unsigned 64-bit
// number, then the last eight the same way (independent of the machine's byte order).
bool Hash128KeyLess(const Hash128& a, const Hash128& b);

inline bool operator<(const StoredHash128& a, const StoredHash128& b)
{
    return Hash128KeyLess(a.hash, b.hash);
}
inline bool operator==(const StoredHash128& a, const StoredHash128& b)
{
    return a.hash == b.hash;
}

// A map from Key to Hash128 stored as "map" ("Array" of "pair" with "first" and "second") and
// kept as a vector in stored order: the data builder writes it sorted, the reader keeps what it
// reads, and look-ups bisect. Sort() restores the order after a reader met unsorted data.
template<class Key>
class SortedHashMap
{
public:
    typedef std::pair<Key, StoredHash128> value_type;
    typedef typename std::vector<value_type>::iterator iterator;
    typedef typename std::vector<value_type>::const_iterator const_iterator;

    iterator begin() { return m_Entries.begin(); }
    iterator end() { return m_Entries.end(); }
    const_iterator begin() const { return m_Entries.begin(); }
    const_iterator end() const { return m_Entries.end(); }
    size_t size() const { return m_Entries.size(); }
    bool empty() const { return m_Entries.empty(); }
    void resize(size_t count) { m_Entries.resize(count); }
    void clear() { m_Entries.clear(); }

    // Inserts or replaces, keeping the order (data builders and tests).
    void Set(const Key& key, const Hash128& hash)
    {
        iterator it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, KeyLess());
        if (it != m_Entries.end() && !(key < it->first) && !(it->first < key))
            it->second = hash;
        else
            m_Entries.insert(it, value_type(key, StoredHash128(hash)));
    }

    // The hash stored under key, or the zero hash.
    Hash128 Find(const Key& key) const
    {
        const_iterator it = std::lower_bound(m_Entries.begin(), m_Entries.end(), key, KeyLess());
        if (it != m_Entries.end() && !(key < it->first))
            return it->second.hash;
        return Hash128();
    }

    bool IsSorted() const
    {
        return std::is_sorted(m_Entries.begin(), m_Entries.end(),
                              [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }
    // Stable, so that of repeated keys the first stored one is found.
    void Sort()
    {
        std::stable_sort(m_Entries.begin(), m_Entries.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
    }

private:
    struct KeyLess
    {
        bool operator()(const value_type& entry, const Key& key) const { return entry.first < key; }
    };

    std::vector<value_type> m_Entries;
};

// Transferred as a sequence under the name "map": read in place, in stored order, with no
// insertion, so nothing is re-sorted or dropped.
template<class Key>
struct SerializeTraits<SortedHashMap<Key>>
    : SequenceSerializeTraits<SortedHashMap<Key>, typename SortedHashMap<Key>::value_type, true>
{
    static_assert(!SerializeTraits<typename SortedHashMap<Key>::value_type>::MightContainPPtr(),
                  "the keys and hashes of a sorted hash map hold no references");
    static const char* GetTypeString() { return "map"; }
    static void ResizeSTLStyleArray(SortedHashMap<Key>& data, int count, MemLabelIdentifier) { data.resize((size_t)count); }
};
