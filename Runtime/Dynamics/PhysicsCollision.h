#pragma once
// The native record of one reported contact pair, handed as the argument of the collision
// messages. Side 0 and side 1 are the pair's two shapes; `flipped` says which side a message is
// being delivered to (false: side 0), so the script record can be made from the receiver's view.

#include <vector>

#include "Runtime/Math/Vector3.h"

class Collider;
class Rigidbody;

struct ContactPoint
{
    Collider* collider[2] = {nullptr, nullptr};
    Vector3f point;
    // From shape 1 towards shape 0.
    Vector3f normal;
};

// At most this many points of a pair are kept.
inline constexpr int kMaxContactPointsPerPair = 16;

struct Collision
{
    int status = 0;   // the pair's events: 4 found, 8 persists, 16 lost
    bool flipped = false;
    Rigidbody* rigidbody[2] = {nullptr, nullptr};
    Collider* collider[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f(0, 0, 0);
    // Velocity of side 0 minus that of side 1 (a static side counts as still).
    Vector3f relativeVelocity = Vector3f(0, 0, 0);
    std::vector<ContactPoint> contacts;
};
