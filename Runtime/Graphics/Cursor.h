#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Math/Vector2.h"

class Object;

// The cursor registry: the default cursor (from the player settings) and the cursor textures
// script code sets, keyed by each texture's graphics texture identifier. One registry per
// process, created by the first call of InitializeCursors or SetCursor and destroyed by
// CleanupCursors. This platform draws no cursor: the platform handle stays 0.
//
// Textures are passed as engine objects so that the registry does not depend on the texture
// module; that module installs the query of a texture's graphics identifier when its classes
// initialise (SetTextureIDQuery). Until it does, a texture's instance id stands in for it.
//
// Threads: main thread only, no locks.
namespace Cursors
{
typedef uint32_t TextureIDValue;

template<typename Handle>
struct DerudCursor
{
    Handle platformCursor = 0;   // always 0 here
    int textureInstanceID = 0;
    Vector2f hotspot;
};

template<typename Cursor>
struct CursorManager
{
    Cursor defaultCursor;
    Cursor currentCursor;
    bool initialized = false;
    std::map<TextureIDValue, Cursor> cursors;
};

typedef DerudCursor<int> Cursor;

// A texture's graphics texture identifier.
typedef TextureIDValue (*TextureIDQuery)(Object& texture);
// Null restores the stand-in (the instance id). Returns the query it replaces.
TextureIDQuery SetTextureIDQuery(TextureIDQuery query);

// With a texture: default cursor = current cursor = {0, its instance id, hotspot}, initialised.
// A null texture changes nothing.
void InitializeCursors(Object* texture, const Vector2f& hotspot);
// Null: the current cursor becomes the default cursor. Otherwise the stored entry of the
// texture's identifier becomes current when its hotspot is within 1e-6 in x and y; else the
// entry is replaced by {0, instance id, hotspot}, which becomes current. `mode` is not used.
void SetCursor(Object* texture, const Vector2f& hotspot, int mode);
// Destroys the registry (the next call creates a new, empty one).
void CleanupCursors();

// The registry, or null when none exists (tests and the platform's drawing, if any).
const CursorManager<Cursor>* GetCursorManagerPtr();
}
