#pragma once

#include "Runtime/GameCode/LinkedList.h"

#include <string>

class Collider;

// A collider's set-up problem waiting for the physics manager's next fixed step, which logs it
// with the collider's location. Held by the collider; linked into the manager's list by its own
// node, so a collider that goes away or sets up again takes its error back.
struct PhysicsSetupError
{
    PhysicsSetupError() : node(this) {}
    PhysicsSetupError(const PhysicsSetupError&) = delete;
    PhysicsSetupError& operator=(const PhysicsSetupError&) = delete;

    std::string text;
    Collider* collider = nullptr;
    ListNode<PhysicsSetupError> node;
};

typedef List<ListNode<PhysicsSetupError>> PhysicsSetupErrorList;
