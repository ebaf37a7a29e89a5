#pragma once

#include <functional>
#include <utility>

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include "Runtime/Containers/STLAllocator.h"

// Open-addressing hash containers (sparsehash) over the engine allocator.
//
// Contract of every instance: call set_empty_key() before first use, and set_deleted_key() before
// the first erase. Neither key may ever be inserted. Not thread-safe.
template<typename Key, typename Value, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>,
         typename Allocator = stl_allocator<std::pair<const Key, Value>, kMemSTL>>
class dense_hash_map : public google::dense_hash_map<Key, Value, Hash, Equal, Allocator>
{
    typedef google::dense_hash_map<Key, Value, Hash, Equal, Allocator> Base;

public:
    using Base::Base;
    dense_hash_map() = default;
};

template<typename Key, typename Hash = std::hash<Key>, typename Equal = std::equal_to<Key>,
         typename Allocator = stl_allocator<Key, kMemSTL>>
class dense_hash_set : public google::dense_hash_set<Key, Hash, Equal, Allocator>
{
    typedef google::dense_hash_set<Key, Hash, Equal, Allocator> Base;

public:
    using Base::Base;
    dense_hash_set() = default;
};
