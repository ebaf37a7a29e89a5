#pragma once
// The lists a query works in, kept per thread and reused, so that a query in the steady state
// makes no allocation. A query started from inside another's callbacks takes a set of its own.
// Internal to the layer.

#include <cstddef>
#include <memory>
#include <vector>

namespace PhysicsSDK {

// Lists: a default-constructible set of lists with clear().
template <class Lists>
class QueryScratch
{
public:
    QueryScratch()
    {
        Pool& pool = ThisThread();
        if (pool.depth == pool.sets.size())
            pool.sets.push_back(std::make_unique<Lists>());
        mLists = pool.sets[pool.depth++].get();
        mLists->clear();
    }
    ~QueryScratch() { --ThisThread().depth; }
    QueryScratch(const QueryScratch&) = delete;
    QueryScratch& operator=(const QueryScratch&) = delete;

    Lists& operator*() const { return *mLists; }
    Lists* operator->() const { return mLists; }

private:
    struct Pool
    {
        std::vector<std::unique_ptr<Lists>> sets;
        size_t depth = 0;
    };
    static Pool& ThisThread()
    {
        thread_local Pool pool;
        return pool;
    }

    Lists* mLists;
};

} // namespace PhysicsSDK
