/*
 * Keeps one global hash table from device surfaces to the textures that own them. Update creates
 * the table on demand, while Remove and Query treat a missing table as an empty one. Insertion,
 * removal and lookup all go through Table::Find, which relies on the table never filling up.
 */
#include "Runtime/Graphics/Texture/RenderTextureMap.h"

namespace
{
struct Entry
{
    const RenderSurfaceBase* key;
    RenderTexture* value;
};

// Surfaces are 16-byte aligned, so no real address can equal either marker.
const RenderSurfaceBase* const kEmpty = reinterpret_cast<const RenderSurfaceBase*>(static_cast<intptr_t>(-1));
const RenderSurfaceBase* const kDeleted = reinterpret_cast<const RenderSurfaceBase*>(static_cast<intptr_t>(-2));

struct Table
{
    std::vector<Entry> buckets;
    size_t used = 0;  // live entries
    size_t filled = 0;  // live and deleted

    // `count` must be a power of two, because Find wraps its index with a mask of count - 1.
    void Reset(size_t count)
    {
        buckets.assign(count, Entry{kEmpty, nullptr});
        used = filled = 0;
    }
    // The bucket of `key`, or the first free one on its probe path (a deleted one when seen).
    size_t Find(const RenderSurfaceBase* key, bool& found) const
    {
        const size_t mask = buckets.size() - 1;
        size_t index = RenderTextureMap::HashFunctor()(key) & mask;
        size_t firstDeleted = SIZE_MAX;
        // The step grows by one each time, so the offsets from the first bucket run 0, 1, 3, 6,
        // 10. In a table with a power of two buckets this path reaches every bucket, and the loop
        // ends because some are always empty.
        for (size_t step = 1;; ++step)
        {
            const Entry& e = buckets[index];
            if (e.key == key)
            {
                found = true;
                return index;
            }
            if (e.key == kEmpty)
            {
                found = false;
                return firstDeleted != SIZE_MAX ? firstDeleted : index;
            }
            // The search goes on past a deleted bucket, since the key may have been stored further
            // along while that bucket was occupied.
            if (e.key == kDeleted && firstDeleted == SIZE_MAX)
                firstDeleted = index;
            index = (index + step) & mask;
        }
    }
    void Grow()
    {
        std::vector<Entry> old;
        old.swap(buckets);
        Reset(old.size() * 2);
        for (const Entry& e : old)
            if (e.key != kEmpty && e.key != kDeleted)
                Insert(e.key, e.value);
    }
    void Insert(const RenderSurfaceBase* key, RenderTexture* value)
    {
        bool found;
        const size_t index = Find(key, found);
        if (!found)
        {
            // A reused deleted bucket is already counted in `filled`.
            if (buckets[index].key == kEmpty)
                ++filled;
            ++used;
        }
        buckets[index] = Entry{key, value};
        // Deleted buckets count too, as they lengthen probe paths just like live ones. With 32
        // buckets the 17th filled one triggers growth to 64, and the rehash drops the deleted
        // markers.
        if (filled * 2 > buckets.size())
            Grow();
    }
};

Table* gMap = nullptr;
}

void RenderTextureMap::Initialize()
{
    if (gMap == nullptr)
    {
        gMap = new Table();
        gMap->Reset(32);
    }
}

void RenderTextureMap::Cleanup()
{
    delete gMap;
    gMap = nullptr;
}

void RenderTextureMap::Update(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface == nullptr)
        return;
    Initialize();
    gMap->Insert(surface, texture);
}

void RenderTextureMap::Remove(const RenderSurfaceBase* surface)
{
    if (gMap == nullptr || surface == nullptr)
        return;
    bool found;
    const size_t index = gMap->Find(surface, found);
    if (!found)
        return;
    // Marking the bucket empty would cut the probe path of keys stored beyond it. `filled` stays
    // unchanged for the same reason.
    gMap->buckets[index] = Entry{kDeleted, nullptr};
    --gMap->used;
}

RenderTexture* RenderTextureMap::Query(const RenderSurfaceBase* surface)
{
    if (gMap == nullptr || surface == nullptr)
        return nullptr;
    bool found;
    const size_t index = gMap->Find(surface, found);
    return found ? gMap->buckets[index].value : nullptr;
}

size_t RenderTextureMap::Size() { return gMap != nullptr ? gMap->used : 0; }
