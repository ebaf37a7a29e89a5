#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// A box or cylinder that agents avoid and that may carve holes into the navigation mesh
// (class 208). The manager's per-frame obstacle update, which is not part of this system, would
// read the change flags, the velocity, the shape and the carving settings. Main thread only.
class NavMeshObstacle : public Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshObstacle, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 3;
    enum Shape
    {
        kCylinder = 0,
        kBox = 1,
    };
    enum ChangeFlags
    {
        kChangedPosition = 0x1,
        kChangedRotation = 0x2,
        kChangedScale = 0x4,
        kChangedShape = 0x8,
    };

    NavMeshObstacle(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~NavMeshObstacle() override;

public:

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: NavMeshAgent.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    uint32_t CalculateSupportedMessages() override;
    void OnTransformChanged(int changeFlags);
    void OnVelocityChanged(const Vector3f& velocity) { m_Velocity = velocity; }

    int GetManagerHandle() const { return m_ManagerHandle; }
    void SetManagerHandle(int handle) { m_ManagerHandle = handle; }
    int GetChangeFlags() const { return m_ChangeFlags; }
    void ClearChangeFlags() { m_ChangeFlags = 0; }

    // Fits the shape to the game object's local bounds, rounded to 0.001 (the shape's default
    // without bounds).
    void FitExtents();
    int GetShape() const { return m_Shape; }
    void SetShape(int shape);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetExtents() const { return m_Extents; }
    void SetExtents(const Vector3f& extents);
    float GetRadius() const { return m_Extents.x; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Extents.y * 2.0f; }
    void SetHeight(float height);
    bool GetCarving() const { return m_Carve; }
    void SetCarving(bool carve);
    bool GetCarveOnlyStationary() const { return m_CarveOnlyStationary; }
    void SetCarveOnlyStationary(bool value);
    float GetMoveThreshold() const { return m_MoveThreshold; }
    void SetMoveThreshold(float value) { m_MoveThreshold = value; }
    float GetTimeToStationary() const { return m_TimeToStationary; }
    void SetTimeToStationary(float value) { m_TimeToStationary = value; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    void SetVelocity(const Vector3f& velocity) { m_Velocity = velocity; }

private:
    int m_Shape;
    Vector3f m_Extents;
    float m_MoveThreshold;
    bool m_Carve;
    bool m_CarveOnlyStationary;
    Vector3f m_Center;
    float m_TimeToStationary;

    int m_ManagerHandle = -1;
    Vector3f m_Velocity = Vector3f(0, 0, 0);
    int m_ChangeFlags = 0;
};

// Version 3. Version 1 stored "m_Radius" and "m_Height" (a cylinder), version 2 "m_Size"; both
// read with carving only while stationary off, as those versions behaved.
template<class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    const bool version1 = transfer.IsOldVersion(1), version2 = transfer.IsOldVersion(2);
    if (version1)
    {
        float radius = 0.5f, height = 2.0f;
        transfer.Transfer(radius, "m_Radius");
        transfer.Transfer(height, "m_Height");
        m_Shape = kCylinder;
        m_Extents = Vector3f(radius, height * 0.5f, radius);
        m_Center = Vector3f(0, height * 0.5f, 0);
    }
    else
    {
        transfer.Transfer(m_Shape, "m_Shape");
        if (version2)
        {
            Vector3f size(1, 2, 1);
            transfer.Transfer(size, "m_Size");
            if (m_Shape == kBox)
                m_Extents = size * 0.5f;
            else
            {
                m_Extents = Vector3f(size.x, size.y * 0.5f, size.z);
                m_Center.y = size.y * 0.5f;
            }
        }
        else
            transfer.Transfer(m_Extents, "m_Extents");
    }
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
    transfer.Transfer(m_CarveOnlyStationary, "m_CarveOnlyStationary");
    transfer.Align();
    if (!version1 && !version2)
        transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_TimeToStationary, "m_TimeToStationary");
    if (version1 || version2)
        m_CarveOnlyStationary = false;
}
