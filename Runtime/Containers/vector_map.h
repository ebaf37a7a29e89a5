#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Sorted-vector containers: a std::vector kept ordered, searched by bisection. Cheaper than node
// based maps for small and read-mostly sets (one allocation, contiguous elements).
//
// Bulk filling: push_unsorted appends without ordering; sort_clear_duplicates must then run
// before any look-up (it keeps the first element of each run of equal keys).
//
// Not thread-safe.

namespace vector_map_detail
{
struct Identity
{
    template<typename T>
    const T& operator()(const T& value) const { return value; }
};

struct SelectFirst
{
    template<typename Pair>
    const typename Pair::first_type& operator()(const Pair& value) const { return value.first; }
};
}

// Shared implementation: elements of type T ordered by KeyOf(element) under Compare.
template<typename T, typename Key, typename KeyOf, typename Compare, typename Allocator>
class sorted_vector_base
{
public:
    typedef std::vector<T, Allocator> container_type;
    typedef T value_type;
    typedef Key key_type;
    typedef Compare key_compare;
    typedef Allocator allocator_type;
    typedef typename container_type::iterator iterator;
    typedef typename container_type::const_iterator const_iterator;
    typedef typename container_type::reverse_iterator reverse_iterator;
    typedef typename container_type::const_reverse_iterator const_reverse_iterator;
    typedef typename container_type::size_type size_type;
    typedef typename container_type::difference_type difference_type;
    typedef T& reference;
    typedef const T& const_reference;

    sorted_vector_base() = default;
    explicit sorted_vector_base(const Compare& compare, const Allocator& allocator = Allocator())
        : m_Data(allocator), m_Compare(compare) {}
    explicit sorted_vector_base(const Allocator& allocator) : m_Data(allocator) {}

    iterator begin() { return m_Data.begin(); }
    iterator end() { return m_Data.end(); }
    const_iterator begin() const { return m_Data.begin(); }
    const_iterator end() const { return m_Data.end(); }
    reverse_iterator rbegin() { return m_Data.rbegin(); }
    reverse_iterator rend() { return m_Data.rend(); }
    const_reverse_iterator rbegin() const { return m_Data.rbegin(); }
    const_reverse_iterator rend() const { return m_Data.rend(); }

    size_type size() const { return m_Data.size(); }
    bool empty() const { return m_Data.empty(); }
    size_type capacity() const { return m_Data.capacity(); }
    void reserve(size_type count) { m_Data.reserve(count); }
    void clear() { m_Data.clear(); }
    void shrink_to_fit() { m_Data.shrink_to_fit(); }
    void swap(sorted_vector_base& other) { m_Data.swap(other.m_Data); std::swap(m_Compare, other.m_Compare); }

    T& operator[](size_type index) { return m_Data[index]; }
    const T& operator[](size_type index) const { return m_Data[index]; }
    T& front() { return m_Data.front(); }
    const T& front() const { return m_Data.front(); }
    T& back() { return m_Data.back(); }
    const T& back() const { return m_Data.back(); }
    T* data() { return m_Data.data(); }
    const T* data() const { return m_Data.data(); }

    key_compare key_comp() const { return m_Compare; }
    container_type& get_vector() { return m_Data; }
    const container_type& get_vector() const { return m_Data; }

    iterator lower_bound(const Key& key) { return std::lower_bound(begin(), end(), key, ElementBeforeKey(m_Compare)); }
    const_iterator lower_bound(const Key& key) const { return std::lower_bound(begin(), end(), key, ElementBeforeKey(m_Compare)); }
    iterator upper_bound(const Key& key) { return std::upper_bound(begin(), end(), key, KeyBeforeElement(m_Compare)); }
    const_iterator upper_bound(const Key& key) const { return std::upper_bound(begin(), end(), key, KeyBeforeElement(m_Compare)); }

    // Bisection to the lower bound, then equality by the comparator in both directions.
    iterator find(const Key& key)
    {
        iterator it = lower_bound(key);
        return it != end() && !m_Compare(key, KeyOf()(*it)) ? it : end();
    }
    const_iterator find(const Key& key) const
    {
        const_iterator it = lower_bound(key);
        return it != end() && !m_Compare(key, KeyOf()(*it)) ? it : end();
    }
    size_type count(const Key& key) const { return find(key) != end() ? 1 : 0; }
    bool contains(const Key& key) const { return find(key) != end(); }

    // (existing position, false) when an equal key is present, else (new position, true).
    std::pair<iterator, bool> insert_one(const T& value)
    {
        const Key& key = KeyOf()(value);
        iterator it = lower_bound(key);
        if (it != end() && !m_Compare(key, KeyOf()(*it)))
            return std::make_pair(it, false);
        return std::make_pair(m_Data.insert(it, value), true);
    }
    std::pair<iterator, bool> insert(const T& value) { return insert_one(value); }

    // Removes the element with an equal key; returns the number removed (0 or 1).
    size_type erase_one(const Key& key)
    {
        iterator it = find(key);
        if (it == end())
            return 0;
        m_Data.erase(it);
        return 1;
    }
    size_type erase(const Key& key) { return erase_one(key); }
    iterator erase(const_iterator position) { return m_Data.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return m_Data.erase(first, last); }

    // Stable sort by key, every element kept. Orders what push_unsorted appended, equal keys in
    // the order they came: a look-up finds the first of them.
    void sort_keep_duplicates()
    {
        Compare compare = m_Compare;
        auto byKey = [compare](const T& a, const T& b) { return compare(KeyOf()(a), KeyOf()(b)); };
        std::stable_sort(m_Data.begin(), m_Data.end(), byKey);
    }

    void sort_clear_duplicates()
    {
        Compare compare = m_Compare;
        auto byKey = [compare](const T& a, const T& b) { return compare(KeyOf()(a), KeyOf()(b)); };
        std::stable_sort(m_Data.begin(), m_Data.end(), byKey);
        auto same = [compare](const T& a, const T& b) { return !compare(KeyOf()(a), KeyOf()(b)) && !compare(KeyOf()(b), KeyOf()(a)); };
        m_Data.erase(std::unique(m_Data.begin(), m_Data.end(), same), m_Data.end());
    }

    bool operator==(const sorted_vector_base& other) const { return m_Data == other.m_Data; }
    bool operator!=(const sorted_vector_base& other) const { return m_Data != other.m_Data; }

protected:
    struct ElementBeforeKey
    {
        explicit ElementBeforeKey(const Compare& c) : compare(c) {}
        bool operator()(const T& element, const Key& key) const { return compare(KeyOf()(element), key); }
        Compare compare;
    };
    struct KeyBeforeElement
    {
        explicit KeyBeforeElement(const Compare& c) : compare(c) {}
        bool operator()(const Key& key, const T& element) const { return compare(key, KeyOf()(element)); }
        Compare compare;
    };

    container_type m_Data;
    Compare m_Compare;
};

// A sorted set of values.
template<typename T, typename Compare = std::less<T>, typename Allocator = std::allocator<T>>
class sorted_vector : public sorted_vector_base<T, T, vector_map_detail::Identity, Compare, Allocator>
{
    typedef sorted_vector_base<T, T, vector_map_detail::Identity, Compare, Allocator> Base;

public:
    using Base::Base;

    // Appends without ordering; see sort_clear_duplicates.
    void push_unsorted(const T& value) { this->m_Data.push_back(value); }
};

// A map of (key, value) pairs ordered by key. Iterators stay valid only until the next insert or
// erase, like a vector's.
template<typename Key, typename Value, typename Compare = std::less<Key>,
         typename Allocator = std::allocator<std::pair<Key, Value>>>
class vector_map : public sorted_vector_base<std::pair<Key, Value>, Key, vector_map_detail::SelectFirst, Compare, Allocator>
{
    typedef sorted_vector_base<std::pair<Key, Value>, Key, vector_map_detail::SelectFirst, Compare, Allocator> Base;

public:
    typedef Value mapped_type;
    typedef typename Base::iterator iterator;
    typedef typename Base::const_iterator const_iterator;

    using Base::Base;

    // Appends without ordering; see sort_clear_duplicates.
    void push_unsorted(const Key& key, const Value& value) { this->m_Data.emplace_back(key, value); }

    std::pair<iterator, bool> insert(const Key& key, const Value& value) { return this->insert_one(std::pair<Key, Value>(key, value)); }
    using Base::insert;

    // The value of key, inserted value-initialised when missing.
    Value& operator[](const Key& key)
    {
        iterator it = this->lower_bound(key);
        if (it == this->end() || this->m_Compare(key, it->first))
            it = this->m_Data.insert(it, std::pair<Key, Value>(key, Value()));
        return it->second;
    }
};
