/*
 * Stands in for a GPU in compute tests: the compute overrides turn their arguments into short
 * texts and hand them to Record, and tests read them back per call name through ArgsOf. Handles
 * are plain numbers stored in the object pointer, so they can be compared and printed but must not
 * be dereferenced. The constructor changes the global graphics caps and the destructor resets
 * them, so code under test should run while the device is alive.
 */
#pragma once

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Utilities/Word.h"

namespace computetest
{
// The recording device with compute: programs are made from any code except "bad", resources
// resolve as stored, and every compute call is logged with what the tests check.
class ComputeTestDevice : public RecordingGfxDevice
{
public:
    explicit ComputeTestDevice(GfxDeviceRenderer renderer, int glLevel = 0)
    {
        m_Renderer = renderer;
        GetGraphicsCaps().hasComputeShaders = true;
        GetGraphicsCaps().gles.featureLevel = glLevel;
    }
    // The caps are global; without this reset the values set by the constructor would carry over
    // into whatever runs next.
    ~ComputeTestDevice() override { GetGraphicsCaps().Reset(); }

    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        // The code is taken by length, so it needs no terminating zero.
        const std::string text(reinterpret_cast<const char*>(code), size);
        // Logged before the check below, so a failed creation shows up in the log as well.
        Record("CreateComputeProgram", text);
        if (text == "bad")
            return {};
        ComputeProgramHandle h;
        // Incremented before use, so the first program is 1 and its pointer is not null. A failed
        // creation uses up no number.
        h.object = reinterpret_cast<void*>(++m_NextProgram);
        return h;
    }
    void DestroyComputeProgram(ComputeProgramHandle& handle) override
    {
        // Destroying an invalid handle leaves no entry, so the log holds only destructions of real
        // programs, by creation number.
        if (handle.IsValid())
            Record("DestroyComputeProgram", Format("%zu", reinterpret_cast<size_t>(handle.object)));
        // Clears the caller's own handle through the reference; copies held elsewhere keep the old
        // number.
        handle = {};
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeConstantBufferHandle* out) override
    {
        std::string args;
        for (unsigned i = 0; i < count; ++i)
        {
            // Sizes 16 and 64 are logged as "16 64".
            args += Format("%s%u", i ? " " : "", sizes[i]);
            // Numbering restarts at 100 on each call, so buffers of separate calls can share
            // handle values.
            out[i].object = reinterpret_cast<void*>(size_t(100 + i));
        }
        Record("CreateComputeConstantBuffers", args);
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles) override
    {
        Record("DestroyComputeConstantBuffers", Format("%u", count));
        for (unsigned i = 0; i < count; ++i)
            handles[i] = {};
    }
    void UpdateComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle*, uint32_t dirty, size_t size, const uint8_t*,
                                      const uint32_t*, const uint32_t*, const int* bindPoints) override
    {
        // Two buffers with dirty 1, size 80 and bind points 0 and 3 give "2 dirty 1 size 80 binds
        // 0 3".
        std::string args = Format("%u dirty %u size %zu binds", count, dirty, size);
        for (unsigned i = 0; i < count; ++i)
            args += Format(" %d", bindPoints[i]);
        Record("UpdateComputeConstantBuffers", args);
    }
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension*, const int*, unsigned,
                                const unsigned*, unsigned inCount, const ComputeBufferID* inBuffers, const int*,
                                const ComputeBufferCounter*, unsigned outCount, const ComputeBufferID* outBuffers,
                                const TextureID* outTextures, const TextureDimension*, const uint32_t* outBindPoints,
                                const ComputeBufferCounter*) override
    {
        // The three labels are written even for empty lists. Texture 5, input buffer 7 and output
        // buffer 9 give "textures 5 in 7 out b9".
        std::string args = "textures";
        for (unsigned i = 0; i < textureCount; ++i)
            args += Format(" %d", textures[i].m_ID);
        args += " in";
        for (unsigned i = 0; i < inCount; ++i)
            args += Format(" %d", inBuffers[i].m_ID);
        args += " out";
        // The flag bit in the bind point decides which of the two parallel output arrays is read
        // for this slot.
        for (unsigned i = 0; i < outCount; ++i)
            args += (outBindPoints[i] & kComputeOutputIsTextureBit) ? Format(" t%d", outTextures[i].m_ID)
                                                                     : Format(" b%d", outBuffers[i].m_ID);
        Record("UpdateComputeResources", args);
    }
    void SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount, const void*) override
    {
        // The value's bytes are not logged, only the program number, the parameter's offset and
        // the byte count.
        Record("SetComputeUniform", Format("%zu %d %zu", reinterpret_cast<size_t>(handle.object), param.offset, byteCount));
    }
    void DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z) override
    {
        Record("DispatchComputeProgram", Format("%zu %u %u %u", reinterpret_cast<size_t>(handle.object), x, y, z));
    }
    void CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags) override
    {
        Record("CreateComputeBuffer", Format("%d %zu %zu %u", id.m_ID, count, stride, flags));
    }
    void DestroyComputeBuffer(ComputeBufferID id) override { Record("DestroyComputeBuffer", Format("%d", id.m_ID)); }
    void SetComputeBufferData(ComputeBufferID id, const void*, size_t size) override
    {
        Record("SetComputeBufferData", Format("%d %zu", id.m_ID, size));
    }
    void GetComputeBufferData(ComputeBufferID id, void*, size_t size) override
    {
        // Nothing is written to the destination, so the caller's memory keeps what it held.
        Record("GetComputeBufferData", Format("%d %zu", id.m_ID, size));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        Record("CopyComputeBufferCount", Format("%d %d %u", source.m_ID, destination.m_ID, offset));
    }

    // Returns copies in call order, or an empty vector when no call has that name.
    std::vector<std::string> ArgsOf(const char* name) const
    {
        std::vector<std::string> out;
        for (const Call& c : GetCalls())
            if (c.name == name)
                out.push_back(c.args);
        return out;
    }

private:
    size_t m_NextProgram = 0;
};
}
