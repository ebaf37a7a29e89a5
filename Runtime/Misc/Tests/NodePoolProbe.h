#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>

#include "Runtime/Misc/MemoryPool.h"
#include "Runtime/Misc/memory_pool.h"

// For tests of containers over memory_pool: which shared pool serves their nodes. memory_pool
// takes the pool of the node's size, and only the standard library knows that size, so a
// container of the same kind over an allocator that notes the pool when it makes its first
// node finds it.
namespace node_pool_probe
{
inline MemoryPool* g_Found = nullptr;

template<typename T>
struct Finder : std::allocator<T>
{
    template<typename U>
    struct rebind
    {
        typedef Finder<U> other;
    };
    Finder() = default;
    template<typename U>
    Finder(const Finder<U>&)
    {
    }
    T* allocate(size_t count)
    {
        g_Found = &memory_pool_impl<sizeof(T)>::GetPool();
        return std::allocator<T>::allocate(count);
    }
};

// The container of the same kind and elements over the finder.
template<class Container>
struct OverFinder;
template<class K, class C, class A>
struct OverFinder<std::set<K, C, A>>
{
    typedef std::set<K, C, Finder<K>> type;
};
template<class K, class V, class C, class A>
struct OverFinder<std::map<K, V, C, A>>
{
    typedef std::map<K, V, C, Finder<std::pair<const K, V>>> type;
};
}

// The pool that serves the nodes of a `Container` (a std::set or std::map) over memory_pool.
template<class Container>
MemoryPool& NodePoolOf()
{
    typename node_pool_probe::OverFinder<Container>::type probe;
    probe.emplace();
    return *node_pool_probe::g_Found;
}
