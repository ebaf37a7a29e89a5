/*
 * Keeps a billboard's size, shape and atlas rectangles in a reference-counted record that others
 * may hold while the asset changes. A change first goes through UnshareData, so holders of the old
 * record keep reading unchanged values, and then writes to the asset's own record. Size and shape
 * changes also message the users. Clean-up messages the users, empties their list and gives the
 * record back, after which the getters and setters have no record to work on.
 */
#include "Runtime/Graphics/Billboard/BillboardAsset.h"

#include <algorithm>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/Word.h"

BillboardAsset::BillboardAsset(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_Data(DERUD_NEW(SharedBillboardData, kMemRenderer)(label)), m_Users(*this)
{
}

BillboardAsset::~BillboardAsset()
{
    // Made without its clean-up (unloading): the users were let go by the list's destructor.
    if (m_Data != nullptr)
        m_Data->ReleaseRef();
}

void BillboardAsset::MainThreadCleanup()
{
    // The message must go out before the list is cleared, or nobody would receive it.
    NotifyObjectUsers(kDidDeleteBillboard);
    m_Users.Clear();
    if (m_Data != nullptr)
    {
        m_Data->ReleaseRef();
        // Null tells the destructor that the reference has already been given back; otherwise it
        // would be released twice.
        m_Data = nullptr;
    }
    Super::MainThreadCleanup();
}

void BillboardAsset::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kDidModifyBillboardBounds);
}

void BillboardAsset::Reset()
{
    Super::Reset();
    // Another holder may still be reading the record, so the clearing below must reach only the
    // asset's own one.
    UnshareData();
    m_Data->width = 0.0f;
    m_Data->height = 0.0f;
    m_Data->imageTexCoords.clear();
    m_Data->vertices.clear();
    m_Data->indices.clear();
}

// With a count of 1 the asset is the sole holder and writes in place. Otherwise m_Data moves to a
// copy, so references taken earlier from GetSharedData or the array getters no longer show the
// asset's values.
void BillboardAsset::UnshareData()
{
    if (m_Data->GetRefCount() == 1)
        return;
    SharedBillboardData* copy = DERUD_NEW(SharedBillboardData, kMemRenderer)(*m_Data);
    // Released after the copy, since the asset's reference keeps the old record alive while it is
    // read.
    m_Data->ReleaseRef();
    m_Data = copy;
}

namespace
{
// The setter is a lambda that reads m_Data when it runs, after UnshareData, so it writes to the
// new record. A NaN differs from everything, itself included, and so counts as a change each time.
template<class Setter>
void ChangeIfDifferent(BillboardAsset& asset, float current, float value, Setter set)
{
    if (current == value)
        return;
    asset.UnshareData();
    set();
    asset.NotifyObjectUsers(kDidModifyBillboardBounds);
}
} // namespace

void BillboardAsset::SetWidth(float width)
{
    ChangeIfDifferent(*this, m_Data->width, width, [&] { m_Data->width = width; });
}

void BillboardAsset::SetHeight(float height)
{
    ChangeIfDifferent(*this, m_Data->height, height, [&] { m_Data->height = height; });
}

void BillboardAsset::SetBottom(float bottom)
{
    ChangeIfDifferent(*this, m_Data->bottom, bottom, [&] { m_Data->bottom = bottom; });
}

bool BillboardAsset::SetShape(const Vector2f* vertices, size_t vertexCount, const uint16_t* indices, size_t indexCount)
{
    UnshareData();
    m_Data->vertices.assign(vertices, vertices + vertexCount);
    m_Data->indices.assign(indices, indices + indexCount);
    RefuseBadShape();
    NotifyObjectUsers(kDidModifyBillboardBounds);
    // A refused shape has been emptied by now, so remaining vertices mean that it was taken.
    return !m_Data->vertices.empty() || vertexCount == 0;
}

void BillboardAsset::SetImageTexCoords(const Vector4f* rectangles, size_t count)
{
    UnshareData();
    m_Data->imageTexCoords.assign(rectangles, rectangles + count);
}

void BillboardAsset::RefuseBadShape()
{
    if (const char* error = m_Data->FindShapeError())
    {
        // Reported before the arrays are cleared, because the message prints their sizes.
        ErrorStringObject(Format("BillboardAsset '%s': %s (%u vertices, %u indices); it is drawn without a shape", GetName(),
                                 error, (unsigned)m_Data->vertices.size(), (unsigned)m_Data->indices.size()),
                          GetInstanceID());
        m_Data->vertices.clear();
        m_Data->indices.clear();
    }
}

AABB BillboardAsset::GetBounds() const
{
    const SharedBillboardData& d = *m_Data;
    // Half the width is used along z as well as x, since the picture turns around the vertical
    // axis. Width 2, height 4 and bottom 1 give centre (0, 3, 0) and extent (1, 2, 1).
    return AABB(Vector3f(0.0f, d.bottom + d.height * 0.5f, 0.0f), Vector3f(d.width * 0.5f, d.height * 0.5f, d.width * 0.5f));
}

void BillboardAsset::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetPointer(this, CLASS_BillboardAsset);
    m_Users.SendMessage(message, data);
}

IMPLEMENT_CLASS(BillboardAsset)
IMPLEMENT_OBJECT_SERIALIZE(BillboardAsset)
