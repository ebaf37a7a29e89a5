#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Serialize/TransferFlags.h"

#include <vector>

// The project's 32 navigation area types: a name and a traversal cost each. Area index i is bit
// i of every area mask. Global manager of context slot 15.
class NavMeshAreas : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(NavMeshAreas, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kAreaCount = 32;
    static constexpr int kSerializeVersion = 2;

    struct NavMeshAreaData
    {
        DerudStr name;
        float cost = 1.0f;

        static const char* GetTypeString() { return "NavMeshAreaData"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(name, "name");
            transfer.Align();
            transfer.Transfer(cost, "cost");
        }
    };

    NavMeshAreas(MemLabelIdentifier label, ObjectCreationMode mode);
    ~NavMeshAreas() override;

    // "Walkable" 1, "Not Walkable" 1, "Jump" 2; the other costs 1, names as they stand.
    void Reset() override;

    // An index of 32 or more logs "Index out of bounds" and changes nothing (or answers 0).
    void SetAreaCost(unsigned int index, float cost);
    float GetAreaCost(unsigned int index) const;
    // The first area of that name, or -1; the obsolete name "Default" answers 0 with a warning.
    int GetAreaFromName(const DerudStr& name) const;
    const NavMeshAreaData& GetArea(int index) const { return m_Areas[index]; }

private:
    NavMeshAreaData m_Areas[kAreaCount];
};

DECLARE_MANAGER_ACCESSORS(NavMeshAreas)

// Version 2: the global manager's part (no fields), then "areas", a "vector" (meta flag 0x800)
// of "NavMeshAreaData". A read replaces the records by the first 32 stored ones; records past
// the stored count keep their values. Area 0 named "Default" (older data) becomes "Walkable".
template<class TransferFunction>
void NavMeshAreas::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kRecordedOnly = (TransferMetaFlags)0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    std::vector<NavMeshAreaData> areas(m_Areas, m_Areas + kAreaCount);
    transfer.Transfer(areas, "areas", kRecordedOnly);
    if constexpr (TransferFunction::IsReading())
    {
        for (size_t i = 0; i < areas.size() && i < size_t(kAreaCount); ++i)
            m_Areas[i] = areas[i];
    }
    if (m_Areas[0].name == "Default")
        m_Areas[0].name = "Walkable";
}
