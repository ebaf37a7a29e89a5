#pragma once

#include "Runtime/Math/Vector2.h"

class Collider2D;
class Rigidbody2D;

// The world's record of one pair of touching colliders, however many library contacts (shape
// pairs, chain children) the pair has, and the argument of the collision messages. Seen from
// `collider`'s side unless `flipped`. Plain data; main thread only.
struct Collision2D
{
    enum ContactMode
    {
        kContactNone = 0,        // no longer reported; dropped at the next report
        kContactEnter = 1,       // began since the last report
        kContactExit = 2,        // ended since the last report after having been reported
        kContactEnterExit = 3,   // began and ended since the last report, never reported
        kContactStay = 4,        // touching and reported
        kContactSuspended = 5,   // a collider rebuilds its shapes: Stay if it touches again, else Exit
    };

    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    Collider2D* collider = nullptr;        // fixture A's collider of the contact that made the record
    Collider2D* otherCollider = nullptr;   // fixture B's
    int contactCount = 0;                  // manifold points at the last pre-solve
    int touchCount = 0;                    // library contacts of the pair begun and not ended
    Vector2f normal = Vector2f(0.0f, 0.0f);   // from collider towards otherCollider
    Vector2f points[2] = {Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f)};
    float separations[2] = {0.0f, 0.0f};
    Vector2f relativeVelocity = Vector2f(0.0f, 0.0f);   // other's body minus collider's, at the first point
    ContactMode mode = kContactNone;
    bool flipped = false;
    bool isTrigger = false;
    bool reported = false;
    bool enabled = false;
};
