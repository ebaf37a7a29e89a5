#pragma once

#include "Runtime/Serialize/PPtrTransfer.h"

namespace TextRenderingPrivate
{
// The font's reference to its default material, stored as a "PPtr<Material>" (m_FileID,
// m_PathID). Held by id: the text code does not draw with the material itself; the components
// that draw (text meshes, GUI text) resolve it.
struct FontMaterialReference
{
    int instanceID = 0;

    static const char* GetTypeString() { return "PPtr<Material>"; }
    static constexpr size_t kMinimumStreamedByteSize = 12;
    int GetInstanceID() const { return instanceID; }
    friend bool operator==(const FontMaterialReference& a, const FontMaterialReference& b)
    {
        return a.instanceID == b.instanceID;
    }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (TransferFunction::IsRemapPPtrTransfer())
        {
            const int replacement = transfer.GenerateInstanceID(instanceID);
            if (transfer.IsReadingPPtr())
                instanceID = replacement;
        }
        else
            serialize_detail::TransferPPtrInstanceID(instanceID, transfer);
    }
};
}
