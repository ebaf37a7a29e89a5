#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SpookyV2.h"

// A set of items keyed by a Hash128, sorted only when read after a change, with a combined hash
// so that two sets are compared in one step before any walk. Items are ordered by the two
// 64-bit halves of their hash, the first eight bytes first. One thread at a time.
inline const Hash128& GetItemHash(const Hash128& hash)
{
    return hash;
}

template <typename T>
const Hash128& GetItemHash(const T& item)
{
    return item.hash;
}

template <typename T>
class SortedHashArray
{
public:
    typedef T* iterator;
    typedef const T* const_iterator;

    SortedHashArray() : items(kMemDynamicArray) {}

    void sort()
    {
        if (sortDirty && items.size() >= 2)
        {
            std::stable_sort(items.begin(), items.end(), [](const T& a, const T& b) { return GetItemHash(a) < GetItemHash(b); });
            T* end = std::unique(items.begin(), items.end(), [](const T& a, const T& b) { return GetItemHash(a) == GetItemHash(b); });
            items.resize_uninitialized(static_cast<size_t>(end - items.begin()));
        }
        sortDirty = false;
    }

    iterator find(const Hash128& hash)
    {
        sort();
        T* found = std::lower_bound(items.begin(), items.end(), hash, [](const T& a, const Hash128& h) { return GetItemHash(a) < h; });
        return found != items.end() && GetItemHash(*found) == hash ? found : items.end();
    }

    bool remove(const Hash128& hash)
    {
        T* found = find(hash);
        if (found == items.end())
            return false;
        *found = items.back();
        items.pop_back();
        Dirty();
        return true;
    }

    void push_back(const T& item)
    {
        items.push_back(item);
        Dirty();
    }
    void clear()
    {
        items.clear();
        Dirty();
    }
    void clear_dealloc()
    {
        dynamic_array<T> empty(kMemDynamicArray);
        items.swap(empty);
        Dirty();
    }

    const Hash128& GetCombinedHash()
    {
        if (hashDirty)
        {
            sort();
            uint64_t seeds[2] = {0, 0};
            for (const T& item : items)
                SpookyHash::Hash128(&GetItemHash(item), sizeof(Hash128), &seeds[0], &seeds[1]);
            combinedHash = Hash128(seeds[0], seeds[1]);
            hashDirty = false;
        }
        return combinedHash;
    }

    friend bool operator==(SortedHashArray& a, SortedHashArray& b) { return a.GetCombinedHash() == b.GetCombinedHash(); }

    size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    iterator begin() { return items.begin(); }
    iterator end() { return items.end(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    T& operator[](size_t i) { return items[i]; }

    void Dirty()
    {
        sortDirty = true;
        hashDirty = true;
    }

    dynamic_array<T> items;
    bool sortDirty = false;
    Hash128 combinedHash;
    bool hashDirty = false;
};

// The hashes to add (wanted, not current) and to remove (current, not wanted).
struct JobArray
{
    dynamic_array<Hash128> first{kMemDynamicArray};
    dynamic_array<Hash128> second{kMemDynamicArray};
};

// Nothing when the combined hashes agree; else both lists in hash order. The number appended.
template <typename A, typename B>
int CompareHashes(SortedHashArray<A>& current, SortedHashArray<B>& wanted, JobArray& out)
{
    if (current.GetCombinedHash() == wanted.GetCombinedHash())
        return 0;
    current.sort();
    wanted.sort();
    int appended = 0;
    auto c = current.begin();
    auto w = wanted.begin();
    while (c != current.end() || w != wanted.end())
    {
        if (c == current.end() || (w != wanted.end() && GetItemHash(*w) < GetItemHash(*c)))
        {
            out.first.push_back(GetItemHash(*w++));
            ++appended;
        }
        else if (w == wanted.end() || GetItemHash(*c) < GetItemHash(*w))
        {
            out.second.push_back(GetItemHash(*c++));
            ++appended;
        }
        else
        {
            ++c;
            ++w;
        }
    }
    return appended;
}
