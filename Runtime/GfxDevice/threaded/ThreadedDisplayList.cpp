/*
 * Plays a recorded run of device calls again with fresh shader values. For each play the calling
 * thread computes one value per patch from the built-in values and a property sheet. When the
 * client serialises, the values travel in the command queue behind the call record, and Patch
 * copies them into the list's bytes; otherwise PatchImmediate writes them there directly. The
 * stream carries no tag per value, so the writing and reading sides must walk the patch kinds in
 * the same order with the same sizes: floats, vectors, matrices, textures, buffers.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <cstring>

#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommandStream.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
// Tag keeps the bits that tell the kind of a built-in name, Index its position within that kind. A
// name of -1 has all bits set and could pass for a tagged one, which is why the lookups below
// exclude it explicitly.
uint32_t Tag(int name) { return static_cast<uint32_t>(name) & kShaderPropBuiltinTagMask; }
uint32_t Index(int name) { return static_cast<uint32_t>(name) & kShaderPropBuiltinIndexMask; }

// The values of one call, kind by kind in patch order, handed to `put` with the patch.
template<class Put>
void ForEachValue(const GfxPatchInfo& p, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet, Put put)
{
    // Each value is a local of its loop pass, so `put` must copy the bytes before it returns and
    // may not keep the pointer.
    for (const GfxPatch& patch : p.floats)
    {
        const float v = ComputeFloatPatch(patch, builtins, sheet);
        put(patch, &v, sizeof(v));
    }
    for (const GfxPatch& patch : p.vectors)
    {
        const Vector4f v = ComputeVectorPatch(patch, builtins, sheet);
        put(patch, v.GetPtr(), 16);
    }
    for (const GfxPatch& patch : p.matrices)
    {
        const Matrix4x4f v = ComputeMatrixPatch(patch, builtins, sheet);
        put(patch, v.m_Data, 64);
    }
    for (const GfxPatch& patch : p.textures)
    {
        const GfxTextureParam v = ComputeTexturePatch(patch, builtins, sheet);
        put(patch, &v, sizeof(v));
    }
    for (const GfxPatch& patch : p.buffers)
    {
        const ComputeBufferID v = ComputeBufferPatch(patch, sheet);
        put(patch, &v, sizeof(v));
    }
}
}

// Built-in names read the device's values; others the sheet (by name: offsets of the recording's
// sheet need not hold in the one given to a call); missing values read as the defaults.
float ComputeFloatPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet)
{
    // A float can be bound to a built-in vector, in which case its x component is used. An index
    // past the table gives 0 instead of a read beyond it.
    if (Tag(patch.name) == kShaderPropBuiltinVectorTag && patch.name != -1)
        return Index(patch.name) < kShaderVecCount ? builtins.GetVectorParam(Index(patch.name)).x : 0.0f;
    float value = 0.0f;
    ShaderPropertyReader* reader = GetShaderPropertyReader();
    if (!IsBuiltinPropertyId(patch.name) && reader &&
        reader->GetFloat(&sheet, nullptr, patch.name, value).where != ShaderPropertyReader::kNotFound)
        return value;
    return 0.0f;
}

Vector4f ComputeVectorPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet)
{
    // Same lookup as for a float, but all four components are kept; an index out of range gives
    // the zero vector.
    if (Tag(patch.name) == kShaderPropBuiltinVectorTag && patch.name != -1)
        return Index(patch.name) < kShaderVecCount ? builtins.GetVectorParam(Index(patch.name)) : Vector4f(0, 0, 0, 0);
    Vector4f value(0, 0, 0, 0);
    ShaderPropertyReader* reader = GetShaderPropertyReader();
    if (!IsBuiltinPropertyId(patch.name) && reader &&
        reader->GetVector(&sheet, nullptr, patch.name, value).where != ShaderPropertyReader::kNotFound)
        return value;
    return Vector4f(0, 0, 0, 0);
}

Matrix4x4f ComputeMatrixPatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet)
{
    Matrix4x4f value;
    // Matrices default to identity, not zero: it is the result for a built-in index out of range,
    // a missing reader and a name the sheet lacks.
    value.SetIdentity();
    if (Tag(patch.name) == kShaderPropBuiltinMatrixTag && patch.name != -1)
    {
        if (Index(patch.name) < kShaderMatCount)
            value = builtins.GetMatrixParam(Index(patch.name));
        return value;
    }
    ShaderPropertyReader* reader = GetShaderPropertyReader();
    // The reader writes into a second matrix, so `value` is still the identity when the name is
    // not found.
    Matrix4x4f found;
    found.SetIdentity();
    if (!IsBuiltinPropertyId(patch.name) && reader &&
        reader->GetMatrix(&sheet, nullptr, patch.name, found).where != ShaderPropertyReader::kNotFound)
        return found;
    return value;
}

GfxTextureParam ComputeTexturePatch(const GfxPatch& patch, const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet)
{
    GfxTextureParam value;
    // Units 0 with a default texture stand for "nothing found". The patch's own units are copied
    // only once a built-in index is in range or the sheet has the name.
    value.textureUnit = 0;
    value.samplerUnit = 0;
    if (Tag(patch.name) == kShaderPropBuiltinTexEnvTag && patch.name != -1)
    {
        if (Index(patch.name) >= kShaderTexEnvCount)
            return value;
        value.textureUnit = patch.textureUnit;
        value.samplerUnit = patch.samplerUnit;
        value.texture = ReadBuiltinTexture(builtins, patch.name, patch.textureDim);
        return value;
    }
    ShaderPropertyReader* reader = GetShaderPropertyReader();
    TextureID id;
    // A negative source skips the sheet altogether, so such a patch yields the default even if the
    // sheet holds its name.
    if (patch.source >= 0 && !IsBuiltinPropertyId(patch.name) && reader &&
        reader->GetTexture(&sheet, nullptr, patch.name, patch.textureDim, id).where != ShaderPropertyReader::kNotFound)
    {
        value.textureUnit = patch.textureUnit;
        value.samplerUnit = patch.samplerUnit;
        value.texture = id;
    }
    return value;
}

ComputeBufferID ComputeBufferPatch(const GfxPatch& patch, const ShaderPropertySheet& sheet)
{
    ShaderPropertyReader* reader = GetShaderPropertyReader();
    // Unlike the other kinds, only -1 is ruled out here, and the reader's answer is returned
    // without a separate found test.
    return (reader && patch.name != -1) ? reader->GetComputeBuffer(&sheet, nullptr, patch.name) : ComputeBufferID();
}

size_t ThreadedDisplayList::PatchableData::GetValueBytes() const
{
    // Must equal the sum of the sizes ForEachValue hands out, because WriteParameters reserves
    // this many bytes once and then writes without a further check. Two floats, one vector and one
    // matrix take 8 + 16 + 64 = 88 bytes.
    return patches.floats.size() * 4 + patches.vectors.size() * 16 + patches.matrices.size() * 64 +
           patches.textures.size() * sizeof(GfxTextureParam) + patches.buffers.size() * sizeof(ComputeBufferID);
}

size_t GetThreadedDisplayListPatchBytes(const ThreadedDisplayList* list) { return list ? list->GetData().GetValueBytes() : 0; }

void ThreadedDisplayList::PatchableData::WriteParameters(ThreadedStreamBuffer& queue, const BuiltinShaderParamValues& builtins,
                                                         const ShaderPropertySheet& sheet) const
{
    const size_t n = GetValueBytes();
    // A list without patches puts nothing in the queue. Patch leaves at the same test, so neither
    // side moves its position in the stream.
    if (n == 0)
        return;
    uint8_t* dst = static_cast<uint8_t*>(queue.GetWriteDataPointer(n, 4));
    if (!dst)
        return;
    // Values are packed back to back without padding. The list's own bytes stay untouched, since
    // the worker may still be playing an earlier call of the same list.
    ForEachValue(patches, builtins, sheet, [&](const GfxPatch&, const void* v, size_t size) {
        std::memcpy(dst, v, size);
        dst += size;
    });
}

void ThreadedDisplayList::PatchableData::PatchImmediate(const BuiltinShaderParamValues& builtins, const ShaderPropertySheet& sheet)
{
    ForEachValue(patches, builtins, sheet, [&](const GfxPatch& patch, const void* v, size_t size) {
        // A patch whose value would run past the end of the bytes is skipped; the others are still
        // applied.
        if (patch.bufferOffset + size <= bytes.size())
            std::memcpy(bytes.data() + patch.bufferOffset, v, size);
    });
}

void ThreadedDisplayList::PatchableData::Patch(ThreadedStreamBuffer& queue)
{
    const size_t n = GetValueBytes();
    if (n == 0)
        return;
    // Takes the whole block in one read, so it must run when the queue stands right behind the
    // call record, with the patch list that was used for writing.
    const uint8_t* src = static_cast<const uint8_t*>(queue.GetReadDataPointer(n, 4));
    if (!src)
        return;
    auto copy = [&](const std::vector<GfxPatch>& list, size_t size) {
        for (const GfxPatch& patch : list)
        {
            if (patch.bufferOffset + size <= bytes.size())
                std::memcpy(bytes.data() + patch.bufferOffset, src, size);
            // Advances even when the patch was skipped, or every later value would land in the
            // wrong patch. With 102 bytes, a float at offset 100 would end at 104 and is dropped,
            // but its 4 bytes in the stream are still passed over.
            src += size;
        }
    };
    copy(patches.floats, 4);
    copy(patches.vectors, 16);
    copy(patches.matrices, 64);
    copy(patches.textures, sizeof(GfxTextureParam));
    copy(patches.buffers, sizeof(ComputeBufferID));
}

ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, size_t size, const GfxPatchInfo& patches,
                                         bool shadersActiveValid, const bool shadersActive[kShaderTypeCount], int stencilRef,
                                         const std::vector<ThreadedDisplayList*>& calledLists,
                                         const std::vector<const ShaderPropertySheet*>& sharedSheets)
    : m_Client(client),
      m_ShadersActiveValid(shadersActiveValid),
      m_StencilRef(stencilRef),
      m_CalledLists(calledLists),
      m_SharedSheets(sharedSheets)
{
    // The bytes are copied, so the caller's buffer need not outlive this call. The called lists
    // and shared sheets are taken over without a new reference: the caller passes one reference
    // per entry, which the destructor gives back.
    m_Data.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
    m_Data.patches = patches;
    // Copied even when the flag says the values are not valid, so the array must have
    // kShaderTypeCount entries in either case.
    std::copy(shadersActive, shadersActive + kShaderTypeCount, m_ShadersActive);
}

ThreadedDisplayList::~ThreadedDisplayList()
{
    // One release per entry, matching the AddRef that Call makes for each recorded call. A list
    // called twice is entered twice and released twice.
    for (ThreadedDisplayList* list : m_CalledLists)
        list->Release();
    for (const ShaderPropertySheet* sheet : m_SharedSheets)
        sheet->Release(kMemShader);
}

void ThreadedDisplayList::Call(const ShaderPropertySheet& sheet)
{
    if (m_Client.IsSerializing())
    {
        // A call recorded into another list is played with every play of that list: the
        // recording list keeps the reference, and the worker takes one per play. A call on the
        // main queue hands its reference to the worker.
        AddRef();
        if (m_Client.IsRecording())
            m_Client.GetCurrentContext().calledLists.push_back(this);
        ThreadedStreamBuffer& queue = m_Client.GetCommandQueue();
        // The record holds only the pointer, so the reference taken above is what keeps the list
        // alive until it is played. The values must follow directly, where Patch expects them.
        BeginThreadedRecord<ThreadedCmdDisplayListCall>(queue).list = this;
        m_Data.WriteParameters(queue, m_Client.GetBuiltinParamValues(), sheet);
    }
    else
    {
        // The values have to be in the bytes before the worker plays them, as no queue carries
        // them on this path.
        m_Data.PatchImmediate(m_Client.GetBuiltinParamValues(), sheet);
        if (GfxDeviceWorker* worker = m_Client.GetWorker())
            worker->CallImmediate(this);
    }
    // On both paths the client's own state is then set to what the list recorded. The active
    // shaders are applied only if the recording knew them; the stencil reference is passed on
    // after every call.
    if (m_ShadersActiveValid)
        m_Client.UpdateShadersActive(m_ShadersActive);
    m_Client.SetStencilRefWhenStencilWasSkipped(m_StencilRef);
}
