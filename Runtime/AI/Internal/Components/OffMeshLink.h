#pragma once

#include "Runtime/AI/Internal/NavMesh/NavMeshTypes.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/PPtrTransfer.h"

// Joins two transforms with an off-mesh connection of the navigation mesh (class 191), so that
// agents can jump or drop between them. The connection follows the transforms only when
// UpdatePositions runs. Main thread only.
class OffMeshLink : public Behaviour
{
    REGISTER_DERIVED_CLASS(OffMeshLink, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 3;
    static constexpr unsigned int kNotWalkableArea = 1;

    OffMeshLink(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~OffMeshLink() override;

public:

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void UpdatePositions();
    // Takes the link's connection out of the mesh (the manager does it before the mesh goes).
    void RemoveConnection();
    int GetManagerHandle() const { return m_ManagerHandle; }
    void SetManagerHandle(int handle) { m_ManagerHandle = handle; }
    dtPolyRef GetConnection() const { return m_Connection; }
    bool NeedsUpdate() const { return m_NeedsUpdate; }

    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    bool GetActivated() const { return m_Activated; }
    void SetActivated(bool activated);
    bool GetBiDirectional() const { return m_BiDirectional; }
    void SetBiDirectional(bool biDirectional) { m_BiDirectional = biDirectional; }
    unsigned int GetArea() const { return m_AreaIndex; }
    void SetArea(unsigned int area);
    bool GetAutoUpdatePositions() const { return m_AutoUpdatePositions; }
    void SetAutoUpdatePositions(bool value) { m_AutoUpdatePositions = value; }
    bool GetOccupied() const;
    Transform* GetStartTransform() const { return m_Start; }
    Transform* GetEndTransform() const { return m_End; }
    // When it differs, stored, and the link needs an update when it updates itself.
    void SetStartTransform(Transform* transform);
    void SetEndTransform(Transform* transform);

    const Vector3f& GetCachedStart() const { return m_CachedStart; }
    const Vector3f& GetCachedEnd() const { return m_CachedEnd; }
    float GetCachedRadius() const { return m_CachedRadius; }

private:
    void AddConnection();

    unsigned int m_AreaIndex = 0;
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
    bool m_AutoUpdatePositions = false;

    dtPolyRef m_Connection = 0;
    Vector3f m_CachedStart = Vector3f(INFINITY, INFINITY, INFINITY);
    Vector3f m_CachedEnd = Vector3f(INFINITY, INFINITY, INFINITY);
    float m_CachedRadius = 0.5f;
    int m_ManagerHandle = -1;
    bool m_NeedsUpdate = false;
};

// Version 3; data of version 2 names the area "m_NavMeshLayer".
template<class TransferFunction>
void OffMeshLink::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    if (transfer.IsOldVersion(2))
        transfer.Transfer(m_AreaIndex, "m_NavMeshLayer");
    else
        transfer.Transfer(m_AreaIndex, "m_AreaIndex");
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
    transfer.Transfer(m_AutoUpdatePositions, "m_AutoUpdatePositions");
    transfer.Align();
}
