#pragma once

#include "Runtime/AI/Internal/Crowd/Crowd.h"
#include "Runtime/AI/NavMeshPath.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3.h"

class NavMeshPath;

// What scripts read of an off-mesh link the agent is on or will reach.
struct OffMeshLinkData
{
    int valid = 0;
    int activated = 0;
    int instanceID = 0; // the link component's
    int linkType = 0;
    Vector3f startPos = Vector3f(0, 0, 0);
    Vector3f endPos = Vector3f(0, 0, 0);
};

// A game object walking on the navigation mesh (class 195): its shape and movement settings,
// and, while enabled in a playing world on a mesh, its agent in the crowd. Commands and queries
// need that agent; without it they log "... can only be called on an active agent ..." and answer
// their neutral value. The per-frame move of the transform from the crowd is the crowd update's,
// which is not part of this system. Main thread only.
class NavMeshAgent : public Behaviour
{
    REGISTER_DERIVED_CLASS(NavMeshAgent, Behaviour)
    DECLARE_OBJECT_SERIALIZE()

public:
    NavMeshAgent(MemLabelIdentifier label, ObjectCreationMode mode);

protected:
    ~NavMeshAgent() override;

public:

    // The object-model hooks this class overrides, declared on each class because each gives them
    // its own body (the base only declares them virtual). The same run: NavMeshObstacle.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void SmartReset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void OnTransformChanged(int changeFlags);

    void AddToCrowdSystem();
    void RemoveFromCrowdSystem();
    bool InCrowdSystem() const { return m_AgentHandle != -1; }
    dtCrowdHandle GetCrowdHandle() const { return m_AgentHandle; }
    int GetManagerHandle() const { return m_ManagerHandle; }
    void SetManagerHandle(int handle) { m_ManagerHandle = handle; }

    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    float GetSpeed() const { return m_Speed; }
    float GetAcceleration() const { return m_Acceleration; }
    float GetAngularSpeed() const { return m_AngularSpeed; }
    float GetStoppingDistance() const { return m_StoppingDistance; }
    int GetAvoidancePriority() const { return m_AvoidancePriority; }
    unsigned int GetAreaMask() const { return m_WalkableMask; }
    int GetObstacleAvoidanceType() const { return m_ObstacleAvoidanceType; }
    bool GetAutoTraverseOffMeshLink() const { return m_AutoTraverseOffMeshLink; }
    bool GetAutoBraking() const { return m_AutoBraking; }
    bool GetAutoRepath() const { return m_AutoRepath; }
    float GetBaseOffset() const { return m_BaseOffset; }
    bool GetUpdatePosition() const { return m_UpdatePosition; }
    bool GetUpdateRotation() const { return m_UpdateRotation; }
    float GetCachedHeading() const { return m_CachedHeading; }

    // Each stores the value and applies the settings (the clamps of CheckConsistency) to the crowd.
    void SetRadius(float value);
    void SetHeight(float value);
    void SetSpeed(float value);
    void SetAcceleration(float value);
    void SetAngularSpeed(float value);
    void SetStoppingDistance(float value);
    void SetAvoidancePriority(int value);
    void SetAreaMask(unsigned int mask);
    void SetObstacleAvoidanceType(int type);
    void SetAutoTraverseOffMeshLink(bool value);
    void SetAutoBraking(bool value);
    void SetAutoRepath(bool value);
    void SetUpdatePosition(bool value) { m_UpdatePosition = value; }
    void SetUpdateRotation(bool value);
    void SetBaseOffset(float offset);

    void UpdateActiveAgentParameters();
    void FillAgentParams(dtCrowdAgentParams& params) const;
    // (radius scale, height scale) from the lossy world scale.
    void CalculateDimensionScales(float& radiusScale, float& heightScale) const;

    bool SetDestination(const Vector3f& position);
    Vector3f GetDestination() const;
    Vector3f GetEndPositionOfCurrentPath() const;
    Vector3f GetPosition() const;
    void SetPosition(const Vector3f& position);
    Vector3f GetVelocity() const;
    Vector3f GetDesiredVelocity() const;
    void SetVelocity(const Vector3f& velocity);
    Vector3f GetSteeringTarget() const;
    float GetRemainingDistance();
    int CalculatePolygonPath(const Vector3f& target, NavMeshPath* path);
    bool SetPath(const NavMeshPath* path);
    void ResetPath();
    int CopyPath(NavMeshPath* path) const;
    int GetPathStatus() const;
    bool PathPending() const;
    bool HasPath() const;
    bool IsPathStale() const;
    bool DistanceToEdge(NavMeshHit* hit) const;
    bool Raycast(const Vector3f& target, NavMeshHit* hit) const;
    bool SamplePathPosition(int areaMask, float maxDistance, NavMeshHit* hit) const;
    void Move(const Vector3f& offset);
    bool Warp(const Vector3f& position);
    void Stop();
    void Resume();
    void CompleteOffMeshLink();
    // An area outside 0..31 logs "Area index out of bounds".
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;
    bool IsOnOffMeshLink() const;
    unsigned int GetCurrentPolygonMask() const;

    void ActivateCurrentOffMeshLink(bool activated);
    bool GetCurrentOffMeshLinkData(OffMeshLinkData* data) const;
    bool GetNextOffMeshLinkData(OffMeshLinkData* data) const;

private:
    dtCrowd* Crowd() const;
    const dtCrowdAgent* CrowdAgent() const;
    bool RequireCrowd(const char* operation) const;
    // The transform position that puts its local point `offset` on `point`.
    Vector3f TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const;
    void SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset);
    void PlaceTransformOnAgent();
    bool FillLinkData(dtPolyRef ref, OffMeshLinkData* data) const;

    float m_Radius;
    float m_Speed;
    float m_Acceleration;
    int m_AvoidancePriority;
    float m_AngularSpeed;
    float m_StoppingDistance;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    float m_Height;
    float m_BaseOffset;
    unsigned int m_WalkableMask;
    int m_ObstacleAvoidanceType;

    int m_ManagerHandle = -1;
    dtCrowdHandle m_AgentHandle = -1;
    float m_CachedHeading;
    int m_RememberedLinkInstanceID = 0;
    dtPolyRef m_RememberedLinkRef = 0;
    bool m_UpdatePosition = true;
    bool m_UpdateRotation = true;
};

template<class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(m_AvoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}
