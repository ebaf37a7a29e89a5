#pragma once

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

namespace Derud
{
class Component;
class GameObject;

// Sends `message` to every component of the game object with a component argument (type 2).
void SendComponentMessage(GameObject& gameObject, const MessageIdentifier& message, Component* component);
// Sends `message` to every component of the game object with no argument.
void SendEmptyMessage(GameObject& gameObject, const MessageIdentifier& message);
}
