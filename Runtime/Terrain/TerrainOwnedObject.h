#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// An object the terrain code made at run time (hidden material copies, patch meshes) and
// destroys itself, held by instance id: when the object model tears everything down first (a
// scene unload, the end of the player), the owner finds it gone and does not destroy it twice.
template<class T>
class TerrainOwnedObject
{
public:
    TerrainOwnedObject() = default;
    TerrainOwnedObject(const TerrainOwnedObject&) = delete;
    TerrainOwnedObject& operator=(const TerrainOwnedObject&) = delete;
    TerrainOwnedObject(TerrainOwnedObject&& other) noexcept : m_Ref(other.m_Ref) { other.m_Ref = PPtr<T>(); }
    TerrainOwnedObject& operator=(TerrainOwnedObject&& other) noexcept
    {
        if (this != &other)
        {
            Destroy();
            m_Ref = other.m_Ref;
            other.m_Ref = PPtr<T>();
        }
        return *this;
    }
    ~TerrainOwnedObject() { Destroy(); }

    void Reset(T* object)
    {
        Destroy();
        m_Ref = PPtr<T>(object);
    }
    T* Get() const { return m_Ref.Resolve(); }
    bool IsNull() const { return m_Ref.GetInstanceID() == 0; }
    void Destroy()
    {
        if (T* object = m_Ref.Resolve())
            DestroySingleObject(object);
        m_Ref = PPtr<T>();
    }

private:
    PPtr<T> m_Ref;
};
