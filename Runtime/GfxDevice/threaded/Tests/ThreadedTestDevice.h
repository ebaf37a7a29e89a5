/*
 * Test support for checking that graphics calls arriving through the threaded client and worker
 * match calls made directly. A recording device logs calls with checksums of their data and notes
 * which thread made some of them, and CallLog flattens that record into strings two runs can be
 * compared by. A factory object makes the GL renderers create this device while it lives. A
 * process-wide gate can hold a thread at a marker, so a test can queue work while nothing past the
 * marker runs. The usual order is to install the factory, create and drive the device, let the
 * worker finish, then read the log, thread lists and counters.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/Thread.h"

// The recording device with the bytes that reach it folded into the log: every upload, buffer
// write and dynamic-VBO chunk logs a checksum of its data, so a transfer that loses or shifts a
// byte shows in the comparison. Calls the client answers from its own tables (render-state
// creation) are left out of the comparison by CallLog.
inline uint32_t Checksum(const void* data, size_t size)
{
    // This is the FNV-1a scheme: xor a byte in, then multiply. Since each step feeds the next,
    // swapping two bytes or moving one changes the result, which a plain sum would miss.
    uint32_t h = 2166136261u;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // A null pointer skips the loop and gives the starting value, the same result as zero bytes.
    // Callers that must tell null from empty log 0 themselves instead of calling this.
    for (size_t i = 0; p && i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

// Overrides here follow two patterns. Some log an extra line and then call the base, so the
// checksum line comes ahead of whatever the base records for the call. Others, such as the compute
// and skinning calls, log and do the little work themselves without calling the base, so their log
// line is the whole record.
class LoggingDevice : public RecordingGfxDevice
{
public:
    // Keeps a reference to the device that made it and logs into it, so the device must outlive
    // the VBO.
    class LoggingVBO : public MemoryDynamicVBO
    {
    public:
        explicit LoggingVBO(LoggingDevice& d) : device(d) {}
        void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices) override
        {
            // Two 10-digit counts, two 8-digit hex sums and the fixed text come to 43 characters
            // at most, well inside the 96.
            char text[96];
            // Hashes just the part of the chunk that was filled, not the maximum asked for. With a
            // stride of 16, 4 vertices and 6 indices cover 64 vertex bytes and 12 index bytes, as
            // an index takes 2 bytes. This has to come before the base call, which receives the
            // handle by non-const reference and may change it.
            std::snprintf(text, sizeof(text), "%u %u v=%08X i=%08X", vertices, indices,
                          Checksum(handle.vbPtr, size_t(vertices) * stride), Checksum(handle.ibPtr, size_t(indices) * 2));
            device.Log("ReleaseChunk", text);
            MemoryDynamicVBO::ReleaseChunk(handle, vertices, indices);
        }
        bool GetChunk(uint32_t s, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                      DynamicVBOChunkHandle* handle) override
        {
            // ReleaseChunk is not told the stride, so it is remembered here for the checksum. It
            // describes the latest chunk, so a chunk must be released before the next one is
            // requested.
            stride = s;
            return MemoryDynamicVBO::GetChunk(s, maxVertices, maxIndices, primitive, handle);
        }
        void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t available,
                       VertexDeclaration* declaration, const DrawParams* params) override
        {
            char text[96];
            // The declaration is logged as 0 or 1 because its address would differ between runs. A
            // draw without params logs 4294967295 in place of a vertex count, so it can't be
            // mistaken for a draw of zero vertices.
            std::snprintf(text, sizeof(text), "%u %d %u", available, declaration != nullptr,
                          params ? params->vertexCount : 0xFFFFFFFFu);
            device.Log("DrawChunk", text);
            MemoryDynamicVBO::DrawChunk(handle, channels, available, declaration, params);
        }
        LoggingDevice& device;
        uint32_t stride = 0;
    };

    void Log(const char* name, const std::string& args) { Record(name, args); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override
    {
        // Null data logs 0, which sets a call that passes no contents apart from an upload of zero
        // bytes.
        Log("BufferData", std::to_string(data ? Checksum(data, size) : 0));
        RecordingGfxDevice::UpdateBuffer(buffer, mode, label, size, data, flags);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        // The caller fills this memory after the call returns, so there is nothing to hash yet.
        // The pointer is kept for EndBufferWrite, and as there is one slot, begin and end pairs
        // must not overlap.
        m_Mapped = static_cast<uint8_t*>(RecordingGfxDevice::BeginBufferWrite(buffer, offset, size));
        return m_Mapped;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        // Hashes bytesWritten bytes, which may be fewer than BeginBufferWrite asked for. It runs
        // before the base ends the write, while the mapped memory can still be read.
        Log("Written", std::to_string(Checksum(m_Mapped, bytesWritten)));
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int w, int h, int d, TextureFormat format, int mips,
                         uint32_t flags) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTexture3D(texture, data, size, w, h, d, format, mips, flags);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int w, int h,
                                TextureFormat format, TextureColorSpace cs) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, size, mip, x, y, w, h, format, cs);
    }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int size, int w, int h, TextureFormat format,
                         int mips, uint32_t flags, int usage, TextureColorSpace cs) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, size, w, h, format, mips, flags, usage, cs);
    }
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                 int rowPitch) override
    {
        // Tiles are counted rather than checksummed, so these two results are read from the fields
        // and not from the log.
        ++tilesSeen;
        // Adds 1 when the address is not a multiple of 16: one ending in hex 8 leaves a remainder
        // of 8 and counts, one ending in 0 does not. A null tile raises tilesSeen but not this
        // counter.
        misalignedTiles += data != nullptr && reinterpret_cast<uintptr_t>(data) % 16 != 0;
        RecordingGfxDevice::UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
    }
    void SetShaderPropertiesCopied(const ShaderPropertySheet* sheet) override
    {
        // The sheet is compared by its serialized bytes, so a changed value shows even when the
        // property count is the same. A null sheet logs a count of -1, while an empty one logs its
        // real count; both hash zero bytes.
        std::vector<unsigned char> bytes(sheet ? sheet->GetSerializeSize() : 0);
        if (sheet && !bytes.empty())
            sheet->SerializeTo(bytes.data());
        Log("ShaderProperties", std::to_string(sheet ? sheet->GetPropertyCount() : -1) + " " +
                                    std::to_string(Checksum(bytes.data(), bytes.size())));
    }

    // Compute programs and constant buffers: objects numbered in the order this device made
    // them, so the log tells which one a call was given. A constant buffer updated while it is
    // dirty is swapped for a fresh one, as a device does with a buffer the GPU may still read.
    struct ComputeObject
    {
        int serial;
    };
    std::string Serial(const void* object) const
    {
        // The pointer is cast without a check, so it must be null or come from MakeComputeObject.
        // Serials make the log repeatable, as addresses would vary from run to run.
        return object ? "#" + std::to_string(static_cast<const ComputeObject*>(object)->serial) : std::string("-");
    }
    void* MakeComputeObject()
    {
        // The size is read before the push, so the first object gets serial 1. Holding objects
        // through unique_ptr keeps handed-out pointers valid when the vector grows.
        m_ComputeObjects.push_back(std::make_unique<ComputeObject>(ComputeObject{int(m_ComputeObjects.size()) + 1}));
        return m_ComputeObjects.back().get();
    }
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, size_t size) override
    {
        NoteThread("CreateComputeProgram");
        ComputeProgramHandle h;
        h.object = MakeComputeObject();
        Log("CreateComputeProgram", std::to_string(size) + " " + std::to_string(Checksum(code, size)) + " " + Serial(h.object));
        return h;
    }
    void DestroyComputeProgram(ComputeProgramHandle& h) override
    {
        // Logged before the handle is cleared, otherwise the line would show "-". The object
        // itself stays in m_ComputeObjects, so its serial is not given out again.
        Log("DestroyComputeProgram", Serial(h.object));
        h = {};
    }
    // The program is found to have one loose value (name 9) and one constant buffer (name 4).
    void ResolveComputeProgramResources(ComputeProgramHandle h, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& cbs,
                                        std::vector<ComputeShaderParam>& loose, bool patchOnly) override
    {
        NoteThread("ResolveComputeProgramResources");
        // patchOnly is logged but does not change the outcome: the same entries are appended
        // either way, and nothing already in the output vectors is cleared.
        Log("ResolveComputeProgramResources", Serial(h.object) + " " + std::to_string(patchOnly));
        ComputeShaderParam value;
        value.name = 9;
        loose.push_back(value);
        ComputeShaderCB cb;
        cb.name = 4;
        cb.byteSize = 32;
        cbs.push_back(cb);
        // The leading 4 repeats cb.name, which ties the kernel's entry to the constant buffer
        // added above.
        kernel.cbs.push_back(ComputeShaderResource{4, -1, 1, ComputeBufferCounter()});
    }
    void CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeConstantBufferHandle* out) override
    {
        NoteThread("CreateComputeConstantBuffers");
        std::string args;
        for (unsigned i = 0; i < count; ++i)
        {
            // Objects are made in array order, so serials rise with the index. On a fresh device,
            // sizes 32 and 16 log as "2 32#1 16#2".
            out[i].object = MakeComputeObject();
            args += " " + std::to_string(sizes[i]) + Serial(out[i].object);
        }
        Log("CreateComputeConstantBuffers", std::to_string(count) + args);
    }
    void DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles) override
    {
        std::string args;
        for (unsigned i = 0; i < count; ++i)
        {
            // The serial has to be read before the next line empties the handle.
            args += " " + Serial(handles[i].object);
            handles[i] = {};
        }
        Log("DestroyComputeConstantBuffers", std::to_string(count) + args);
    }
    void GetComputeBufferData(ComputeBufferID id, void* dest, size_t size) override
    {
        Log("GetComputeBufferData", std::to_string(id.m_ID) + " " + std::to_string(size));
        // Fills the destination with a pattern that depends on the id, so a test can tell that the
        // right buffer's data came back in full. Id 5 gives 5, 6, 7 and so on, wrapping from 255
        // to 0. Bytes passed to SetComputeBufferData are not stored and do not come back here. A
        // null destination is logged and left alone.
        for (size_t i = 0; dest && i < size; ++i)
            static_cast<uint8_t*>(dest)[i] = static_cast<uint8_t>(id.m_ID + i);
    }

    // Dynamic batching and GPU skinning: each call with what it was given (objects as set or
    // not), then as the base device or no device at all does it; the batch's vertices and indices
    // show in the chunk it fills.
    void BeginDynamicBatching(const ChannelAssigns& channels, uint32_t channelMask, uint32_t destStride,
                              VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                              GfxPrimitiveType topology) override
    {
        NoteThread("BeginDynamicBatching");
        Log("BeginDynamicBatching", std::to_string(channelMask) + " " + std::to_string(destStride) + " " +
                                        std::to_string(declaration != nullptr) + " " + std::to_string(maxVertices) + " " +
                                        std::to_string(maxIndices) + " " + std::to_string(topology));
        // The base still does the batching, so the vertices it produces end up in the checksum
        // LoggingVBO takes on release.
        RecordingGfxDevice::BeginDynamicBatching(channels, channelMask, destStride, declaration, maxVertices, maxIndices, topology);
    }
    void DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertexSource& vertices, uint32_t firstVertex,
                          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags) override
    {
        NoteThread("DynamicBatchMesh");
        Log("DynamicBatchMesh", std::to_string(vertexCount) + " " + std::to_string(indexCount) + " " + std::to_string(flags));
        RecordingGfxDevice::DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags);
    }
    void EndDynamicBatching(TransformType type) override
    {
        Log("EndDynamicBatching", std::to_string(int(type)));
        RecordingGfxDevice::EndDynamicBatching(type);
    }
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override
    {
        NoteThread("CreateGPUSkinPoseBuffer");
        Log("CreateGPUSkinPoseBuffer", "");
        // The caller owns the result and hands it back through DeleteGPUSkinPoseBuffer, which also
        // accepts null.
        return new GPUSkinPoseBuffer();
    }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer) override
    {
        Log("DeleteGPUSkinPoseBuffer", std::to_string(buffer != nullptr));
        delete buffer;
    }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* matrices, int boneCount) override
    {
        NoteThread("UpdateSkinPoseBuffer");
        // The bone count is logged as given but clamped to zero for the hash, because a negative
        // count turned into size_t would become a huge length and read far past the matrices.
        Log("UpdateSkinPoseBuffer", std::to_string(buffer != nullptr) + " " + std::to_string(boneCount) + " " +
                                        std::to_string(Checksum(matrices, size_t(std::max(boneCount, 0)) * sizeof(Matrix4x4f))));
    }
    void SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                   int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastOfBatch) override
    {
        NoteThread("SkinOnGPU");
        // The first four flags are written with no spaces between them: source, skin, pose and
        // destination. A call lacking just the destination starts with "1110".
        Log("SkinOnGPU", std::to_string(source.buffer != nullptr) + std::to_string(skinBuffer != nullptr) +
                             std::to_string(pose != nullptr) + std::to_string(destination != nullptr) + " " +
                             std::to_string(source.stride) + " " + std::to_string(vertexCount) + " " +
                             std::to_string(bonesPerVertex) + " " + std::to_string(channelMask) + " " +
                             std::to_string(lastOfBatch));
    }

    // Compute and markers: each call with what it was given (programs only as set or not).
    void SetComputeBufferData(ComputeBufferID id, const void* data, size_t size) override
    {
        // The id, size and checksum are all that is kept of the data.
        Log("SetComputeBufferData", std::to_string(id.m_ID) + " " + std::to_string(size) + " " +
                                        std::to_string(data ? Checksum(data, size) : 0));
    }
    void CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset) override
    {
        Log("CopyComputeBufferCount",
            std::to_string(source.m_ID) + " " + std::to_string(destination.m_ID) + " " + std::to_string(offset));
    }
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID id) override
    {
        Log("SetRandomWriteTargetBuffer", std::to_string(index) + " " + std::to_string(id.m_ID));
    }
    void ClearRandomWriteTargets() override { Log("ClearRandomWriteTargets", ""); }
    void UpdateComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles, uint32_t dirtyMask, size_t dataSize,
                                      const uint8_t* data, const uint32_t* sizes, const uint32_t* offsets,
                                      const int* bindPoints) override
    {
        std::string args = std::to_string(count) + " " + std::to_string(dirtyMask) + " " + std::to_string(dataSize) + " " +
                           std::to_string(data ? Checksum(data, dataSize) : 0);
        for (unsigned i = 0; i < count; ++i)
        {
            // Logs the buffer the call was given, before any swap below. The replacement's serial
            // first shows in the next call that uses the handle.
            args += " [" + Serial(handles[i].object) + " " + std::to_string(sizes[i]) + " " + std::to_string(offsets[i]) +
                    " " + std::to_string(bindPoints[i]) + "]";
            // A handle is swapped when it is valid, has a bind point of zero or more and has its
            // dirty bit set. The i < 32 test must come before the shift, since shifting a 32-bit
            // value by 32 or more is undefined. With a mask of 2 and bound buffers #1 and #2 as
            // the only objects so far, #1 stays and the second handle becomes #3. The caller's
            // array is changed in place, so the caller must carry on with the new handles.
            if (handles[i].IsValid() && bindPoints[i] >= 0 && i < 32 && (dirtyMask & (1u << i)))
                handles[i].object = MakeComputeObject();
        }
        Log("UpdateComputeConstantBuffers", args);
    }
    void UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dims,
                                const int* textureBindPoints, unsigned samplerCount, const unsigned* samplers, unsigned inCount,
                                const ComputeBufferID* inBuffers, const int* inBindPoints, const ComputeBufferCounter* inCounters,
                                unsigned outCount, const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                const TextureDimension* outDims, const uint32_t* outBindPoints,
                                const ComputeBufferCounter* outCounters) override
    {
        // Each binding becomes one token whose first letter gives its kind: t texture, s sampler,
        // i input buffer, o output. An input buffer 12 at bind point 3 without counters reads
        // "i12@3-".
        std::string args;
        for (unsigned i = 0; i < textureCount; ++i)
            args += " t" + std::to_string(textures[i].m_ID) + "/" + std::to_string(dims[i]) + "@" +
                    std::to_string(textureBindPoints[i]);
        for (unsigned i = 0; i < samplerCount; ++i)
            args += " s" + std::to_string(samplers[i]);
        for (unsigned i = 0; i < inCount; ++i)
            args += " i" + std::to_string(inBuffers[i].m_ID) + "@" + std::to_string(inBindPoints[i]) +
                    (inCounters ? "c" + std::to_string(inCounters[i].offset) : std::string("-"));
        // Output buffers, textures, dimensions and counters may each be a null array, which logs
        // -1, or "-" for counters. The bind points are read without such a check and must be
        // present when outCount is above zero.
        for (unsigned i = 0; i < outCount; ++i)
            args += " o" + std::to_string(outBuffers ? outBuffers[i].m_ID : -1) + "/" +
                    std::to_string(outTextures ? outTextures[i].m_ID : -1) + "/" + std::to_string(outDims ? outDims[i] : -1) +
                    "@" + std::to_string(outBindPoints[i]) +
                    (outCounters ? "c" + std::to_string(outCounters[i].offset) : std::string("-"));
        Log("UpdateComputeResources", args);
    }
    void SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount,
                           const void* data) override
    {
        Log("SetComputeUniform", Serial(handle.object) + " " + std::to_string(param.name) + " " +
                                     std::to_string(byteCount) + " " + std::to_string(data ? Checksum(data, byteCount) : 0));
    }
    void DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z) override
    {
        Log("DispatchComputeProgram",
            Serial(handle.object) + " " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID buffer, uint32_t byteOffset) override
    {
        Log("DrawNullGeometryIndirect", std::to_string(topology) + " " + std::to_string(buffer.m_ID) + " " +
                                            std::to_string(byteOffset));
    }
    void InsertCustomMarker(int eventId) override { Log("InsertCustomMarker", std::to_string(eventId)); }

    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                     int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        // Notes the calling thread, which DrawThreads later reports. Tests can use it to see
        // whether draws ran on the worker or on the caller's thread.
        NoteThread("DrawBuffers");
        RecordingGfxDevice::DrawBuffers(indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels);
    }
    // The thread of each call of `name` that notes its thread, in call order.
    std::vector<ThreadID> ThreadsOf(const std::string& name)
    {
        // Calls may be noted on one thread while a test asks from another, so the list is read
        // under the lock and a copy is returned. A name that never passed through NoteThread, such
        // as EndDynamicBatching, gives an empty list.
        std::lock_guard<std::mutex> lock(threadsLock);
        std::vector<ThreadID> out;
        for (const auto& [call, thread] : callThreads)
            if (call == name)
                out.push_back(thread);
        return out;
    }
    std::vector<ThreadID> DrawThreads() { return ThreadsOf("DrawBuffers"); }

    // The new VBO belongs to the caller and logs into this device.
    DynamicVBO* CreateDynamicVBO() override { return new LoggingVBO(*this); }
    int GetCurrentGPU() const override { return currentGPU; }

    // Set by the test; GetCurrentGPU returns it unchanged.
    int currentGPU = 0;  // the GPU a multi-GPU device would report as the frame's
    // Plain counters without a lock, so read them after the thread that uploads tiles has
    // finished.
    int tilesSeen = 0;
    int misalignedTiles = 0;  // tile data not 16-aligned

    // The log without what only the direct road produces: state objects (the client makes the
    // common ones once at start) and the dynamic VBO's creation.
    std::vector<std::string> CallLog() const
    {
        std::vector<std::string> out;
        for (const Call& c : GetCalls())
        {
            // Drops names that begin with "Create" and also contain "State". CreateBlendState
            // would go, while SetBlendState and CreateComputeProgram stay.
            if (c.name.rfind("Create", 0) == 0 && c.name.find("State") != std::string::npos)
                continue;
            if (c.name == "CreateDynamicVBO")
                continue;
            // Name and arguments are joined by a space, and a call without arguments gives the
            // bare name with no trailing space.
            out.push_back(c.name + (c.args.empty() ? "" : " " + c.args));
        }
        return out;
    }

private:
    std::vector<std::unique_ptr<ComputeObject>> m_ComputeObjects;  // all kept until the device goes
    void NoteThread(const char* name)
    {
        // The name is copied into a string under the lock, and the id is that of the thread making
        // the call. An override must call this itself to appear in ThreadsOf.
        std::lock_guard<std::mutex> lock(threadsLock);
        callThreads.emplace_back(name, Thread::GetCurrentThreadID());
    }
    // Guards callThreads and nothing else; the log and the counters are outside it.
    std::mutex threadsLock;
    std::vector<std::pair<std::string, ThreadID>> callThreads;
    // Set by BeginBufferWrite and read by EndBufferWrite.
    uint8_t* m_Mapped = nullptr;
};

// Installs a factory that makes LoggingDevice for the GL renderers while alive.
struct LoggingDeviceFactory
{
    static GfxDevice* Make(GfxDeviceRenderer renderer)
    {
        // The requested renderer makes no difference. The raw pointer is handed over and the
        // factory keeps no record of it.
        LoggingDevice* d = new LoggingDevice();
        (void)renderer;
        return d;
    }
    LoggingDeviceFactory() { SetGLESGfxDeviceFactory(&Make); }
    // Clears the factory instead of putting back an earlier one, so two of these should not be
    // alive at once: the first to go would remove the factory for both.
    ~LoggingDeviceFactory() { SetGLESGfxDeviceFactory(nullptr); }
};

// Holds the worker at a marker (InsertCustomMarkerCallback with Wait) until the test opens the
// gate again; open, it lets every caller through. One gate for the process.
struct WorkerGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;

    static WorkerGate& Get()
    {
        // A function-local static is created on first use, once even if several threads arrive
        // together, and is shared by all files that include this header.
        static WorkerGate gate;
        return gate;
    }
    static void Close()
    {
        std::lock_guard<std::mutex> lock(Get().mutex);
        // Changed under the mutex so a thread in Wait sees either the old or the new state.
        // Threads that already passed the gate are not affected.
        Get().open = false;
    }
    static void Open()
    {
        {
            // The inner block releases the mutex before the notify, so a woken thread does not at
            // once block on a lock still held here.
            std::lock_guard<std::mutex> lock(Get().mutex);
            Get().open = true;
        }
        Get().changed.notify_all();
    }
    // The int parameter is there to fit the marker callback's signature and is ignored.
    static void Wait(int)
    {
        std::unique_lock<std::mutex> lock(Get().mutex);
        // The predicate is tested before sleeping and after each wake-up. An open gate therefore
        // lets the caller straight through, an Open that came before the wait is not missed, and a
        // spurious wake-up goes back to sleep.
        Get().changed.wait(lock, [] { return Get().open; });
    }
};

// The object model for tests that make meshes and textures, message ids assigned as at start-up.
inline ScopedObjectModel::Options MeshAndTextureObjectModel()
{
    ScopedObjectModel::Options options;
    // Stores the function's address without calling it; message ids are assigned when a
    // ScopedObjectModel is set up with these options.
    options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
    return options;
}
