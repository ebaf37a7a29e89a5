/*
 * Forwards outline requests to one installed function; for a null object or with nothing
 * installed, the short-circuit answers false before the polygon is touched.
 */
#include "Runtime/Geometry/GameObjectSpriteOutline.h"

namespace
{
GameObjectSpriteOutlineFunction gSpriteOutline = nullptr;
}

void SetGameObjectSpriteOutlineFunction(GameObjectSpriteOutlineFunction function) { gSpriteOutline = function; }

bool GenerateGameObjectSpriteOutline(Derud::GameObject* gameObject, float detail, unsigned char alphaTolerance,
                                     bool holeDetection, Polygon2D& polygon)
{
    return gameObject != nullptr && gSpriteOutline != nullptr &&
           gSpriteOutline(*gameObject, detail, alphaTolerance, holeDetection, polygon);
}
