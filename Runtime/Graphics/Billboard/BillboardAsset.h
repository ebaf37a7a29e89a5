#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"
#include "Runtime/Shaders/Material/Material.h"

struct AABB;

// A flat camera-facing picture standing in for a complex object (class 226): a small 2D shape,
// a size and an atlas of views around the vertical axis, in a shared record the batch jobs hold
// by reference, plus the material it is drawn with. The billboard renderers that use it are its
// users and hear of changes through kDidModifyBillboardBounds and kDidDeleteBillboard.
//
// Threads: main thread; the transfer runs on the loading thread on an asset nobody else holds.
class BillboardAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(BillboardAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 2;

    BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode);

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;

    float GetWidth() const { return m_Data->width; }
    float GetHeight() const { return m_Data->height; }
    float GetBottom() const { return m_Data->bottom; }
    int GetNumImages() const { return (int)m_Data->imageTexCoords.size(); }
    int GetNumVertices() const { return (int)m_Data->vertices.size(); }
    int GetNumIndices() const { return (int)m_Data->indices.size(); }
    // Equal values send nothing; a change unshares the record and tells the users.
    void SetWidth(float width);
    void SetHeight(float height);
    void SetBottom(float bottom);
    // A shape with an index not below the vertex count, or more than 65535 vertices, is
    // reported and leaves the asset without a shape (nothing is drawn). True when taken.
    bool SetShape(const Vector2f* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount);
    void SetImageTexCoords(const Vector4f* rectangles, size_t count);
    const dynamic_array<Vector4f>& GetImageTexCoords() const { return m_Data->imageTexCoords; }
    const dynamic_array<Vector2f>& GetVertices() const { return m_Data->vertices; }
    const dynamic_array<uint16_t>& GetIndices() const { return m_Data->indices; }

    PPtr<Derud::Material> GetMaterial() const { return m_Material; }
    // Renderers keep the material they cached until they resolve the asset again.
    void SetMaterial(PPtr<Derud::Material> material) { m_Material = material; }

    // Centre (0, bottom + height / 2, 0), extent (width / 2, height / 2, width / 2).
    AABB GetBounds() const;
    // The record jobs may hold; never null while the asset lives.
    const SharedBillboardData& GetSharedData() const { return *m_Data; }
    // Copy-on-write before every change and every read from a file.
    void UnshareData();

    UserList& GetUsers() { return m_Users; }
    void NotifyObjectUsers(const MessageIdentifier& message);

protected:
    ~BillboardAsset() override;

private:
    // After a read: a shape the index rules refuse is reported (with the asset's name) and
    // emptied, so the asset stays valid and draws nothing.
    void RefuseBadShape();

    SharedBillboardData* m_Data;
    PPtr<Derud::Material> m_Material;
    UserList m_Users;
};

template<class TransferFunction>
void BillboardAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Material, "material");
        return;
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
            UnshareData();
        SharedBillboardData& data = *m_Data;
        transfer.Transfer(data.width, "width");
        transfer.Transfer(data.bottom, "bottom");
        transfer.Transfer(data.height, "height");
        transfer.Transfer(data.imageTexCoords, "imageTexCoords");
        if (transfer.IsOldVersion(1))
        {
            // The first form kept a flag per image for a rotated atlas entry: stored now as
            // negative extents.
            dynamic_array<uint8_t> rotated(kMemTempAlloc);
            transfer.Transfer(rotated, "rotated");
            const size_t n = std::min(rotated.size(), data.imageTexCoords.size());
            for (size_t i = 0; i < n; ++i)
                if (rotated[i] != 0)
                {
                    data.imageTexCoords[i].z = -data.imageTexCoords[i].z;
                    data.imageTexCoords[i].w = -data.imageTexCoords[i].w;
                }
        }
        transfer.Transfer(data.vertices, "vertices");
        transfer.Transfer(data.indices, "indices");
        transfer.Align();
        transfer.Transfer(m_Material, "material");
        if constexpr (TransferFunction::IsReading())
            RefuseBadShape();
    }
}
