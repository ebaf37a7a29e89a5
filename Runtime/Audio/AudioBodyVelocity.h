#pragma once

#include "Runtime/Math/Vector3.h"

namespace Derud
{
class GameObject;
}

// The Doppler velocity of a source or listener whose own game object carries a rigid body: the
// body's world velocity, asked of the physics module (false without the module or without such a
// body, and then the caller measures its displacement). Main thread.
bool GetAudioRigidbodyVelocity(const Derud::GameObject* gameObject, Vector3f& velocity);
