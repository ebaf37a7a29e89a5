/*
 * Streams a sprite and its render data through one templated field list that serves both reading
 * and writing. Sprite::Transfer hands m_RD to SpriteRenderData::Transfer, which works on the
 * geometry arrays in place; when reading, it then marks the UVs stale and runs
 * ValidateLoadedGeometry. The order of the fields is the stored layout.
 */
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Runtime/Graphics/Sprites/SpriteSerialization.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

// The stored sprite. UVs are never stored: a sprite read back has them stale and rebuilds them
// when it wakes. Stored geometry is checked before anything uses it (16-bit indices address it).

template<class TransferFunction>
void SpriteRenderData::Transfer(TransferFunction& transfer)
{
    // Reading overwrites both arrays in place, so the block must belong to this object alone.
    UnshareData();
    transfer.Transfer(texture, "texture");
    transfer.Transfer(alphaTexture, "alphaTexture");
    transfer.Transfer(m_SharedData->vertices, "vertices");
    transfer.Transfer(m_SharedData->indices, "indices");
    // An odd number of two-byte indices would leave the floats that follow off a four-byte
    // boundary.
    transfer.Align();
    transfer.Transfer(textureRect, "textureRect");
    transfer.Transfer(textureRectOffset, "textureRectOffset");
    transfer.Transfer(settingsRaw, "settingsRaw");
    transfer.Transfer(uvTransform, "uvTransform");
}

template<class TransferFunction>
void Sprite::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Rect, "m_Rect");
    transfer.Transfer(m_Offset, "m_Offset");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_PixelsToUnits, "m_PixelsToUnits");
    transfer.Transfer(m_Extrude, "m_Extrude");
    transfer.Transfer(m_IsPolygon, "m_IsPolygon");
    transfer.Align();
    transfer.Transfer(m_RD, "m_RD");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        m_RD.uvDirty = true;
        ValidateLoadedGeometry();
    }
}

void Sprite::ValidateLoadedGeometry()
{
    // Cleared first, so an object read a second time does not keep the error of the first.
    m_LastLoadError = nullptr;
    SharedSpriteRenderData& geometry = *m_RD.GetSharedData();
    const std::size_t vertexCount = geometry.vertices.size();
    // The first rule broken gives the error. The sizes are tested before the indices are walked;
    // with 5 vertices, index 4 passes and index 5 fails.
    if (vertexCount > static_cast<std::size_t>(kMaxSpriteVertexCount))
        m_LastLoadError = "more than 65535 vertices";
    else if (geometry.indices.size() % 3 != 0)
        m_LastLoadError = "an index count that is not a multiple of 3";
    else if (m_RD.GetPackingRotation() > kSPRRotate90)
        m_LastLoadError = "a packing rotation above 4";
    else
        for (std::uint16_t index : geometry.indices)
            if (index >= vertexCount)
            {
                m_LastLoadError = "an index past its vertices";
                break;
            }
    if (m_LastLoadError == nullptr)
        return;
    ErrorStringObject(Format("Sprite '%s' is corrupt (%s); it is left empty.", GetName(), m_LastLoadError),
                      GetInstanceID());
    // Both arrays are emptied together, since indices left without vertices would point past the
    // end.
    geometry.vertices.clear();
    geometry.indices.clear();
}

IMPLEMENT_CLASS_HAS_INIT(Sprite)
IMPLEMENT_OBJECT_SERIALIZE(Sprite)
