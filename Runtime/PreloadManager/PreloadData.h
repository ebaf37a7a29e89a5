#pragma once

#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/TransferFlags.h"

// The list of assets a file needs loaded before anything else of it (class 150, base
// NamedObject). The global managers' assets file keeps one at local file id 1, and so does a
// scene's shared-assets file. The player reads it only to learn which objects to load first.
//
// Main thread, apart from the transfer on the loading thread.
class PreloadData : public NamedObject
{
    REGISTER_DERIVED_CLASS(PreloadData, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    PreloadData(MemLabelIdentifier label, ObjectCreationMode mode);

    // The garbage sweep marks it but never follows its references.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // Resized to the number of assets, their instance ids in stored order.
    void GetInstanceIDArray(dynamic_array<int>& out) const;

    dynamic_array<PPtr<Object>> m_Assets;
    // Names of the asset bundles the file depends on.
    std::vector<std::string> m_Dependencies;

protected:
    ~PreloadData() override;
};

// After NamedObject's fields: "m_Assets" (vector of PPtr<Object>), "m_Dependencies" (vector of
// string). Reference remapping visits only m_Assets.
template<class TransferFunction>
void PreloadData::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Assets, "m_Assets");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}
