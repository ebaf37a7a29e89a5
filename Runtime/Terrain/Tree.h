#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Terrain/SpeedTreeWind.h"

// The component on tree prefabs (class 193). When its game object is about to be rendered it
// fills the renderer's per-object "_Wind" with the wind zones' wind on the renderer's box, in
// the object's own space. The SpeedTree wind asset reference is kept as stored and counts only
// when it names a wind asset; trees without one take the wind zones' wind.
//
// Threads: main thread.
class Tree : public Derud::Component
{
    REGISTER_DERIVED_CLASS(Tree, Derud::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    Tree(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass() {}

    uint32_t CalculateSupportedMessages() override;
    void WillDestroyComponent() override;

    void OnWillRenderObject();

    // The script property Tree.data: no data in this system.
    Object* GetTreeData() const { return nullptr; }
    void SetTreeData(Object*) {}
    // The script property Tree.hasSpeedTreeWind: the stored wind asset reference resolves to
    // an object of the wind asset class.
    bool HasSpeedTreeWind() const;

protected:
    ~Tree() override;

private:
    PPtr<SpeedTreeWindAsset> m_SpeedTreeWindAsset;
    float m_LastWindTime = -1.0f;
    SpeedTreeLocalWind* m_LocalWind = nullptr;
    SpeedTreeWindTimes m_WindTimes;
};

template<class TransferFunction>
void Tree::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SpeedTreeWindAsset, "m_SpeedTreeWindAsset");
}
