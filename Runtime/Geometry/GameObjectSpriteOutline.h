#pragma once

class Polygon2D;
namespace Derud
{
class GameObject;
}

// The outline of the sprite a game object's sprite renderer draws, for modules below the
// sprites (a polygon collider added to a sprite takes its outline). The sprite renderer class
// installs the answer at its initialisation: it fills the polygon with the sprite's outline
// paths and answers true, or answers false when the object has no sprite renderer or the
// renderer no sprite. Without it installed nothing has an outline. Main thread.
typedef bool (*GameObjectSpriteOutlineFunction)(Derud::GameObject& gameObject, float detail, unsigned char alphaTolerance,
                                                bool holeDetection, Polygon2D& polygon);
void SetGameObjectSpriteOutlineFunction(GameObjectSpriteOutlineFunction function);

// False for a null game object.
bool GenerateGameObjectSpriteOutline(Derud::GameObject* gameObject, float detail, unsigned char alphaTolerance,
                                     bool holeDetection, Polygon2D& polygon);
