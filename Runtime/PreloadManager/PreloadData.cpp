/*
 * Builds the preload list object and copies the instance ids of its assets out in stored order.
 */
#include "Runtime/PreloadManager/PreloadData.h"

#include "Runtime/Serialize/TransferFunctions.h"

PreloadData::PreloadData(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Assets(kMemDynamicArray)
{
}

PreloadData::~PreloadData() = default;

void PreloadData::GetInstanceIDArray(dynamic_array<int>& out) const
{
    // The new elements hold no defined value until the loop writes them.
    out.resize_uninitialized(m_Assets.size());
    for (size_t i = 0; i < m_Assets.size(); ++i)
        out[i] = m_Assets[i].GetInstanceID();
}

IMPLEMENT_CLASS(PreloadData)
IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
