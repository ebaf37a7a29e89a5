/*
 * Keeps the process's cursor registry behind one lazily created pointer and updates its cursors by
 * value. Initialisation and cursor changes share the same get-or-create step, while cleanup and
 * the read-only accessor never create a registry. A cursor is looked up by the texture's graphics
 * identifier but records its instance id, so the two numbers can differ. The installed identifier
 * query lives outside the registry and survives cleanup.
 */
#include "Runtime/Graphics/Cursor.h"

#include <cmath>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/BaseObject.h"

namespace Cursors
{
namespace
{
// Hotspots closer than this count as the same hotspot (texture pixels).
const float kHotspotTolerance = 1e-6f;

CursorManager<Cursor>* gManager = nullptr;
TextureIDQuery gTextureIDQuery = nullptr;

CursorManager<Cursor>& GetOrCreateManager()
{
    if (gManager == nullptr)
        gManager = DERUD_NEW(CursorManager<Cursor>, kMemDefault)();
    return *gManager;
}

TextureIDValue GetTextureID(Object& texture)
{
    if (gTextureIDQuery != nullptr)
        return gTextureIDQuery(texture);
    return (TextureIDValue)texture.GetInstanceID();
}

Cursor MakeCursor(Object& texture, const Vector2f& hotspot)
{
    Cursor cursor;
    cursor.platformCursor = 0;
    cursor.textureInstanceID = texture.GetInstanceID();
    cursor.hotspot = hotspot;
    return cursor;
}

bool SameHotspot(const Vector2f& a, const Vector2f& b)
{
    // From 16 upwards neighbouring floats are about 1.9e-6 apart, so there only equal coordinates
    // match; a NaN coordinate never does.
    return std::fabs(a.x - b.x) <= kHotspotTolerance && std::fabs(a.y - b.y) <= kHotspotTolerance;
}
}

TextureIDQuery SetTextureIDQuery(TextureIDQuery query)
{
    const TextureIDQuery previous = gTextureIDQuery;
    gTextureIDQuery = query;
    return previous;
}

void InitializeCursors(Object* texture, const Vector2f& hotspot)
{
    // Runs before the null test, so even a call without a texture leaves a registry behind.
    CursorManager<Cursor>& manager = GetOrCreateManager();
    if (texture == nullptr)
        return;
    manager.defaultCursor = MakeCursor(*texture, hotspot);
    manager.currentCursor = manager.defaultCursor;
    manager.initialized = true;
}

void SetCursor(Object* texture, const Vector2f& hotspot, int /*mode*/)
{
    CursorManager<Cursor>& manager = GetOrCreateManager();
    if (texture == nullptr)
    {
        manager.currentCursor = manager.defaultCursor;
        return;
    }
    const TextureIDValue id = GetTextureID(*texture);
    auto found = manager.cursors.find(id);
    if (found != manager.cursors.end() && SameHotspot(found->second.hotspot, hotspot))
    {
        manager.currentCursor = found->second;
        return;
    }
    // emplace leaves an existing key untouched, so without the erase the old hotspot would stay
    // stored.
    if (found != manager.cursors.end())
        manager.cursors.erase(found);
    const Cursor cursor = MakeCursor(*texture, hotspot);
    manager.cursors.emplace(id, cursor);
    manager.currentCursor = cursor;
}

void CleanupCursors()
{
    if (gManager == nullptr)
        return;
    DERUD_DELETE(gManager, kMemDefault);
    gManager = nullptr;
}

const CursorManager<Cursor>* GetCursorManagerPtr()
{
    return gManager;
}
}
