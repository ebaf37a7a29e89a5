/*
 * Remembers objects by instance ID rather than by pointer, so one already gone when the destructor
 * runs is skipped.
 */
#include "Tools/DataBuilder/MadeObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"

MadeObjects::~MadeObjects()
{
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
    {
        if (Object* object = Object::IDToPointer(*it))
        {
            // A component is left alone here, since its game object takes it along.
            if (dynamic_pptr_cast<Derud::GameObject>(object) != nullptr)
                DestroyObjectHighLevel(object, false);
            else if (dynamic_pptr_cast<Derud::Component>(object) == nullptr)
                DestroySingleObject(object);
        }
    }
}

void MadeObjects::Add(Object& object)
{
    m_Objects.push_back(object.GetInstanceID());
}
