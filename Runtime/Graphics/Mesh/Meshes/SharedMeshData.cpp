/*
 * Allocates mesh data blocks and deep-copies them, so a holder can write to its own copy while
 * others keep the shared one.
 */
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"

#include "Runtime/Allocator/MemoryMacros.h"

SharedMeshData::SharedMeshData(MemLabelIdentifier label)
    : m_BindPose(label), m_Skin(label), m_Skin2(label), m_Skin1(label)
{
}

// The base is default-constructed, not copied, so the clone does not take over the source's
// reference count.
SharedMeshData::SharedMeshData(const SharedMeshData& other)
    : ThreadSharedObject(),
      m_VertexData(other.m_VertexData),
      m_IndexBuffer(other.m_IndexBuffer),
      m_SubMeshes(other.m_SubMeshes),
      m_BindPose(other.m_BindPose.get_label()),
      m_Skin(other.m_Skin.get_label()),
      m_Skin2(other.m_Skin2.get_label()),
      m_Skin1(other.m_Skin1.get_label())
{
    // The initialisers passed on only the labels; the elements follow here.
    m_BindPose.assign(other.m_BindPose.begin(), other.m_BindPose.end());
    m_Skin.assign(other.m_Skin.begin(), other.m_Skin.end());
    m_Skin2.assign(other.m_Skin2.begin(), other.m_Skin2.end());
    m_Skin1.assign(other.m_Skin1.begin(), other.m_Skin1.end());
}

SharedMeshData* SharedMeshData::Create(MemLabelIdentifier label)
{
    // `label` serves only the four arrays; the object itself needs kMemVertexData, which Release
    // passes.
    return DERUD_NEW_ALIGNED(SharedMeshData, kMemVertexData, 16)(label);
}

SharedMeshData* SharedMeshData::Clone() const
{
    return DERUD_NEW_ALIGNED(SharedMeshData, kMemVertexData, 16)(*this);
}
