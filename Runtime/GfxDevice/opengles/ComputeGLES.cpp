/*
 * Runs compute work on a GL device: builds compute programs, asks GL which buffers, textures and
 * uniforms they declare, binds those resources and dispatches; it also binds the random-write
 * targets of draws. Shader writes are ordered by one clock in m_State: a resource keeps the time
 * of its last write, and binding it adds a pending barrier if none of the needed type was issued
 * since. DoMemoryBarriers issues the pending ones right before a dispatch, so resources must be
 * bound before DispatchComputeProgram. CPU reads and counter copies issue theirs at once. Compute
 * and constant buffers still in flight are swapped for fresh pool buffers before new data goes in.
 */
#include "Runtime/GfxDevice/opengles/ComputeGLES.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

const char* const kRandomWriteIndexOutOfBoundsMessage = "Random write target index out of bounds";
const char* const kBadRandomWriteFormatMessage =
    "Bad render texture format for random writes: Not supported as GL image unit format.";
const char* const kUnableToLinkComputeShaderMessage = "ERROR: Unable to link compute shader!";

// ---- uniform setters ----

namespace
{
// Each use defines a function that forwards to the GL call of the same name. They take void data
// so that float, int and unsigned setters share one signature and fit in the tables below; the
// caller must choose the setter that matches the real element type. The glProgramUniform calls
// name their program, so it need not be current.
#define DERUD_PROGRAM_UNIFORM(name, type)                                                   \
    void name(GLuint program, GLint location, GLsizei count, const void* data)              \
    {                                                                                       \
        gGL->gl##name(program, location, count, static_cast<const type*>(data));            \
    }
// GL_FALSE means no transpose: the data must already be laid out column after column.
#define DERUD_PROGRAM_UNIFORM_MATRIX(name)                                                  \
    void name(GLuint program, GLint location, GLsizei count, const void* data)              \
    {                                                                                       \
        gGL->gl##name(program, location, count, GL_FALSE, static_cast<const GLfloat*>(data)); \
    }
DERUD_PROGRAM_UNIFORM(ProgramUniform1fv, GLfloat)
DERUD_PROGRAM_UNIFORM(ProgramUniform2fv, GLfloat)
DERUD_PROGRAM_UNIFORM(ProgramUniform3fv, GLfloat)
DERUD_PROGRAM_UNIFORM(ProgramUniform4fv, GLfloat)
DERUD_PROGRAM_UNIFORM(ProgramUniform1iv, GLint)
DERUD_PROGRAM_UNIFORM(ProgramUniform2iv, GLint)
DERUD_PROGRAM_UNIFORM(ProgramUniform3iv, GLint)
DERUD_PROGRAM_UNIFORM(ProgramUniform4iv, GLint)
DERUD_PROGRAM_UNIFORM(ProgramUniform1uiv, GLuint)
DERUD_PROGRAM_UNIFORM(ProgramUniform2uiv, GLuint)
DERUD_PROGRAM_UNIFORM(ProgramUniform3uiv, GLuint)
DERUD_PROGRAM_UNIFORM(ProgramUniform4uiv, GLuint)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix2fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix2x3fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix2x4fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix3x2fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix3fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix3x4fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix4x2fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix4x3fv)
DERUD_PROGRAM_UNIFORM_MATRIX(ProgramUniformMatrix4fv)
#undef DERUD_PROGRAM_UNIFORM
#undef DERUD_PROGRAM_UNIFORM_MATRIX
}

// GL's matrix names are columns x rows.
const ComputeUniformSetterGLES floatUniformFuncs[4][4] = {
    {ProgramUniform1fv, ProgramUniform2fv, ProgramUniform3fv, ProgramUniform4fv},
    {nullptr, ProgramUniformMatrix2fv, ProgramUniformMatrix2x3fv, ProgramUniformMatrix2x4fv},
    {nullptr, ProgramUniformMatrix3x2fv, ProgramUniformMatrix3fv, ProgramUniformMatrix3x4fv},
    {nullptr, ProgramUniformMatrix4x2fv, ProgramUniformMatrix4x3fv, ProgramUniformMatrix4fv},
};
// Indexed by component count less one, so a three-component int vector uses entry 2. Bool uniforms
// come here too, since ValueShape gives them the same kind as ints.
const ComputeUniformSetterGLES intUniformFuncs[4] = {ProgramUniform1iv, ProgramUniform2iv, ProgramUniform3iv, ProgramUniform4iv};
const ComputeUniformSetterGLES uintUniformFuncs[4] = {ProgramUniform1uiv, ProgramUniform2uiv, ProgramUniform3uiv,
                                                      ProgramUniform4uiv};

// ---- barriers ----

void GfxDeviceGLES::MemoryBarrierImmediate(uint64_t writeTime, gl::MemoryBarrierType type)
{
    // A barrier issued at or after the write already covers it, so nothing is sent. The type is
    // range-checked first because it indexes barrierLastIssued.
    if (type < 0 || type >= DeviceStateGLES::kBarrierTypeCount || m_State.barrierLastIssued[type] >= writeTime)
        return;
    // The clock value is recorded and then advanced, so a recorded barrier time stays below the
    // clock. With the clock at 5, the barrier is recorded as 5 and the clock becomes 6: a resource
    // written at 5 needs no further barrier of this type, one written at 6 does.
    const GLbitfield bit = TranslateGLES::MemoryBarrierBits(type);
    m_Api.glMemoryBarrier(bit);
    m_State.barrierLastIssued[type] = m_State.barrierClock;
    ++m_State.barrierClock;
    // What was just issued need not be issued again by the next flush.
    m_State.pendingBarrierBits &= ~bit;
}

// Only notes that a barrier is needed; DoMemoryBarriers issues it later. Binding several written
// resources therefore costs one glMemoryBarrier call with the combined bits instead of one call
// each.
void GfxDeviceGLES::AddPendingBarrier(uint64_t writeTime, gl::MemoryBarrierType type)
{
    if (type >= 0 && type < DeviceStateGLES::kBarrierTypeCount && m_State.barrierLastIssued[type] < writeTime)
        m_State.pendingBarrierBits |= TranslateGLES::MemoryBarrierBits(type);
}

void GfxDeviceGLES::DoMemoryBarriers()
{
    if (m_State.pendingBarrierBits == 0)
    {
        // A write stamped since the last flush is issued after this point: the clock moves on
        // so that the next barrier (recording this later time) covers it. Without this a write
        // followed by a flush with nothing pending needed two barriers before reads were clean.
        if (m_WriteStampedSinceFlush)
            ++m_State.barrierClock;
        m_WriteStampedSinceFlush = false;
        return;
    }
    // Only the barrier types the coming command asks for are issued. Bits outside the mask stay
    // pending for a later flush, whose mask may include them.
    const uint32_t issue = m_State.pendingBarrierBits & m_BarrierFlushMask;
    if (issue != 0)
        m_Api.glMemoryBarrier(issue);
    // Each type whose bits went out is recorded at the current clock before the clock advances;
    // recording after the increment would claim to cover writes stamped later.
    for (int t = 0; t < DeviceStateGLES::kBarrierTypeCount; ++t)
        if (issue & TranslateGLES::MemoryBarrierBits(gl::MemoryBarrierType(t)))
            m_State.barrierLastIssued[t] = m_State.barrierClock;
    m_State.pendingBarrierBits &= ~issue;
    ++m_State.barrierClock;
    m_WriteStampedSinceFlush = false;
    // A dispatch or an indirect draw sets its own mask just before flushing. It holds for one
    // issued flush, then the default returns.
    m_BarrierFlushMask = kBarrierFlushMaskDefault;
}

// ---- random-write targets ----

void GfxDeviceGLES::SetRandomWriteTargetTexture(int index, TextureID id)
{
    // The cast folds both range checks into one: -1 becomes 4294967295 and fails the same
    // comparison as an index that is too large.
    if (static_cast<unsigned>(index) >= DeviceStateGLES::kRandomWriteSlotCount)
    {
        WarningString(kRandomWriteIndexOutOfBoundsMessage);
        return;
    }
    // A slot holds a texture or a buffer, not both, so setting one clears the other.
    // BindRandomWriteTargets tests the texture first, and one left behind would hide a newly set
    // buffer.
    m_State.randomWriteTextures[index] = id;
    m_State.randomWriteBuffers[index] = ComputeBufferID();
    m_State.randomWriteHighest = std::max(m_State.randomWriteHighest, index);
}

void GfxDeviceGLES::SetRandomWriteTargetBuffer(int index, ComputeBufferID id)
{
    if (static_cast<unsigned>(index) >= DeviceStateGLES::kRandomWriteSlotCount)
    {
        WarningString(kRandomWriteIndexOutOfBoundsMessage);
        return;
    }
    m_State.randomWriteBuffers[index] = id;
    m_State.randomWriteTextures[index] = TextureID();
    // The highest slot in use bounds the loops that bind and clear. Setting an empty id raises it
    // as well, which is harmless because the bind loop skips empty slots.
    m_State.randomWriteHighest = std::max(m_State.randomWriteHighest, index);
}

void GfxDeviceGLES::ClearRandomWriteTargets()
{
    for (int i = 0; i <= m_State.randomWriteHighest; ++i)
    {
        m_State.randomWriteTextures[i] = TextureID();
        m_State.randomWriteBuffers[i] = ComputeBufferID();
    }
    // With -1 the loops in this function and in BindRandomWriteTargets run zero times, so a draw
    // without random-write targets binds nothing here.
    m_State.randomWriteHighest = -1;
}

// Binds each occupied slot to the GL image unit or storage binding of the same number, then
// flushes the barriers that the binding found necessary. The flush comes last because
// SetImageTexture and SetComputeBuffer only mark barriers as pending.
void GfxDeviceGLES::BindRandomWriteTargets()
{
    for (int slot = 0; slot <= m_State.randomWriteHighest; ++slot)
    {
        if (m_State.randomWriteTextures[slot].m_ID != 0)
        {
            SetImageTexture(m_State.randomWriteTextures[slot], slot);
            continue;
        }
        if (!m_State.randomWriteBuffers[slot].IsValid())
            continue;
        // The hidden counter the active program declares for the buffer at this binding.
        ComputeBufferCounter counter;
        // The first buffer parameter declared at this binding supplies the counter's place. With
        // no active program or no match, the counter stays as constructed.
        if (const GpuProgramParameters* params = m_State.activeProgramParams)
            for (const BufferParameter& b : params->GetBufferParams())
                if (b.m_Index == slot)
                {
                    counter.bindpoint = b.m_Value0;
                    counter.offset = b.m_Value1;
                    break;
                }
        // The counter starts from zero for each draw, which writes the buffer. New data for it
        // goes into the same GL buffer: GL orders that upload after the draw, and the
        // buffer-update barrier covers the draw's writes.
        SetComputeBuffer(m_State.randomWriteBuffers[slot], slot, counter, true, false, true);
    }
    DoMemoryBarriers();
}

// Binds level 0 of a render texture to an image unit for reading and writing. Each refusal leaves
// the unit as it was, so an earlier image may still be bound there.
void GfxDeviceGLES::SetImageTexture(TextureID texture, int unit)
{
    if (texture.m_ID == 0)
        return;
    GLESTexture* record = gles::QueryTexture(texture);
    if (!record || record->name == 0)
    {
        // A texture without storage on this device (never uploaded or created as a target).
        WarningString("Random write target texture has no GL texture: nothing bound.");
        return;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The format is checked against kRTFormatCount first, because it then indexes the support
    // table.
    if (record->rtFormat >= kRTFormatCount || !caps.supportsRandomWriteFormat[record->rtFormat])
    {
        WarningString(kBadRandomWriteFormatMessage);
        return;
    }
    // The barrier must be judged against the previous write, so it is noted before the new stamp
    // replaces writeTime. In the other order the earlier write's time would be lost.
    AddPendingBarrier(record->writeTime, gl::kBarrierShaderImageAccess);
    record->writeTime = StampWrite();
    // The linear variant is requested because GL image units accept no sRGB formats. GL_TRUE in
    // the bind call below makes the binding layered, so a shader can reach all slices of a 3D,
    // cube or array texture rather than one.
    const gl::FormatDesc& desc = m_Api.translate.GetFormatDesc(m_Api.translate.GetFormat(record->rtFormat, kTexColorSpaceLinear));
    m_Api.glBindImageTexture(unit, record->name, 0, GL_TRUE, 0, GL_READ_WRITE, desc.internalFormat);
}

// Shared by draws and dispatches. Callers pass recordWrite for buffers the shader may write and
// recordRender for those it only reads. A buffer bound for reading gets no new stamp, so reading
// it again later asks for no extra barrier. An unknown or invalid id leaves the binding as it was.
void GfxDeviceGLES::SetComputeBuffer(ComputeBufferID id, int binding, const ComputeBufferCounter& counter, bool resetCounter,
                                     bool recordRender, bool recordWrite)
{
    if (!id.IsValid())
        return;
    auto it = m_ComputeBuffers.find(id.m_ID);
    if (it == m_ComputeBuffers.end())
        return;
    ComputeBufferGLES& cb = *it->second;
    m_Api.BindShaderStorageBuffer(binding, cb.buffer->GetBuffer());
    if (recordRender)
        cb.buffer->RecordRender();
    // Noted before the stamp below, so that it covers the earlier writer and not the command about
    // to run.
    AddPendingBarrier(cb.writeTime, gl::kBarrierShaderStorage);
    // A buffer that may hold indirect arguments also needs the command barrier, since GL fetches
    // those arguments outside any shader and the storage barrier does not cover that.
    if (cb.flags & kComputeBufferIndirectArgs)
        AddPendingBarrier(cb.writeTime, gl::kBarrierCommand);
    if (recordWrite)
    {
        cb.writeTime = StampWrite();
        cb.buffer->RecordUpdate();
    }
    // A counter outside the device's counter buffers (a bad file) is not bound.
    if (counter.bindpoint < 0 || counter.offset < 0 || counter.bindpoint >= kComputeAtomicCounterBufferCount ||
        counter.offset > kComputeAtomicCounterBufferSize - 4)
        return;
    // Remembered on the buffer so that CopyComputeBufferCount can find the counter later, when the
    // program that used it may no longer be active.
    cb.counterBinding = counter.bindpoint;
    cb.counterOffset = counter.offset;
    // A reference into the array: the buffer acquired below is stored for later calls. Counters
    // that share a bind point share this one GL buffer and differ only by offset.
    DataBufferGLES*& atomic = m_AtomicCounterBuffers[counter.bindpoint];
    if (!atomic)
    {
        // A fresh counter buffer must start at zero, or appends would begin at a random index.
        // Where GL can clear buffers the pool is asked to do it; otherwise storage is made first
        // and then cleared here, since there must be storage to write to.
        const bool clearByGL = GetGraphicsCaps().gles.hasClearBufferObject;
        atomic = GetBufferManagerGLES()->AcquireBuffer(kComputeAtomicCounterBufferSize, DataBufferGLES::kAtomicCounter, clearByGL);
        if (!clearByGL)
        {
            atomic->EnsureStorage(kComputeAtomicCounterBufferSize);
            m_Api.ClearBufferSubData(atomic->GetBuffer(), gl::kAtomicCounterBuffer, 0, kComputeAtomicCounterBufferSize);
        }
    }
    // Only this counter's four bytes are reset; others in the same buffer keep their values.
    if (resetCounter)
    {
        const uint32_t zero = 0;
        atomic->Upload(counter.offset, 4, &zero);
    }
    m_Api.BindAtomicCounterBuffer(counter.bindpoint, atomic->GetBuffer());
}

// ---- compute buffers ----

const ComputeBufferGLES* GfxDeviceGLES::FindComputeBuffer(ComputeBufferID id) const
{
    auto it = m_ComputeBuffers.find(id.m_ID);
    return it == m_ComputeBuffers.end() ? nullptr : it->second;
}

void GfxDeviceGLES::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, uint32_t flags)
{
    // An id already in the map is refused, so the existing buffer and its contents stay. Replacing
    // the map entry would leak the old record and its GL buffer.
    if (!GetGraphicsCaps().hasComputeShaders || !id.IsValid() || m_ComputeBuffers.count(id.m_ID))
        return;
    // GL buffer sizes of the pool are 32-bit: larger requests are refused, not wrapped.
    if (stride != 0 && count > size_t(INT_MAX) / stride)
    {
        ErrorString("Compute buffer refused: count times stride is larger than a GL buffer can be");
        return;
    }
    // The test above divides instead of multiplying, so it cannot overflow itself. With stride 16
    // the limit is 134217727 elements, or 2147483632 bytes; one element more would be 2147483648
    // and no longer fit an int.
    const int size = static_cast<int>(count * stride);
    ComputeBufferGLES* cb = new ComputeBufferGLES();
    cb->buffer = GetBufferManagerGLES()->AcquireBuffer(size, DataBufferGLES::kCompute, false);
    cb->buffer->EnsureStorage(size);
    // The contents are zeroed, as storage taken from a pool may still hold another buffer's old
    // data. Size 0 is skipped because GL rejects mapping an empty range.
    if (size > 0)
        if (void* p = cb->buffer->Map(0, size, GL_MAP_WRITE_BIT))
        {
            std::memset(p, 0, static_cast<size_t>(size));
            cb->buffer->Unmap();
        }
    cb->count = count;
    cb->stride = stride;
    cb->flags = flags;
    m_ComputeBuffers[id.m_ID] = cb;
}

void GfxDeviceGLES::DestroyComputeBuffer(ComputeBufferID id)
{
    auto it = m_ComputeBuffers.find(id.m_ID);
    if (it == m_ComputeBuffers.end())
        return;
    // The GL buffer goes back to the pool, which owns it, while the record was allocated here and
    // is deleted here.
    it->second->buffer->Release();
    delete it->second;
    m_ComputeBuffers.erase(it);
}

// Writes from the start of the buffer. Null data is accepted only with size 0, and an unknown id
// or a size beyond int is ignored.
void GfxDeviceGLES::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    auto it = m_ComputeBuffers.find(id.m_ID);
    if (it == m_ComputeBuffers.end() || size > size_t(INT_MAX) || (!data && size != 0))
        return;
    ComputeBufferGLES& cb = *it->second;
    const int bytes = static_cast<int>(size);
    BufferManagerGLES& pool = *GetBufferManagerGLES();
    // An idle buffer that is large enough is written in place, after a barrier that orders the
    // upload behind earlier shader writes. One that is in flight or too small is replaced, which
    // avoids waiting for the GPU.
    if (pool.IsInFlight(cb.buffer) || cb.buffer->GetSize() < bytes)
    {
        // A fresh buffer: the GPU may still read the old one.
        cb.buffer->Release();
        cb.buffer = pool.AcquireBuffer(bytes, DataBufferGLES::kCompute, false);
        // Storage covers the declared size even when less data arrives: a buffer of 100 elements
        // of 16 bytes given 64 bytes still gets 1600, so shaders can index all of it. The product
        // fits an int because CreateComputeBuffer refused larger ones.
        cb.buffer->EnsureStorage(std::max(bytes, static_cast<int>(cb.count * cb.stride)));
    }
    else
        MemoryBarrierImmediate(cb.writeTime, gl::kBarrierBufferUpdate);
    if (bytes > 0)
        cb.buffer->Upload(0, bytes, data);
    // Barrier times are recorded before the clock advances, so the current clock is later than all
    // of them and the call below marks the barrier as pending.
    cb.writeTime = m_State.barrierClock;
    AddPendingBarrier(cb.writeTime, gl::kBarrierBufferUpdate);
}

void GfxDeviceGLES::GetComputeBufferData(ComputeBufferID id, void* dest, size_t size)
{
    auto it = m_ComputeBuffers.find(id.m_ID);
    if (it == m_ComputeBuffers.end() || !dest || size == 0)
        return;
    ComputeBufferGLES& cb = *it->second;
    // The map below reads right away, so the barrier cannot wait for the next flush.
    MemoryBarrierImmediate(cb.writeTime, gl::kBarrierBufferUpdate);
    // Copies no more than the buffer holds: asking for 64 bytes of a 48-byte buffer fills 48 and
    // leaves the rest of dest untouched. If the map fails, dest is left unchanged.
    const int bytes = static_cast<int>(std::min<size_t>(size, static_cast<size_t>(std::max(cb.buffer->GetSize(), 0))));
    if (bytes <= 0)
        return;
    if (const void* p = cb.buffer->Map(0, bytes, GL_MAP_READ_BIT))
    {
        std::memcpy(dest, p, static_cast<size_t>(bytes));
        cb.buffer->Unmap();
    }
}

// Copies the source's hidden counter, four bytes, into the destination, for example as the
// instance count of indirect draw arguments. The copy runs on the GPU, so the CPU does not wait
// for the value. A source with no counter binding recorded by SetComputeBuffer is skipped.
void GfxDeviceGLES::CopyComputeBufferCount(ComputeBufferID source, ComputeBufferID destination, uint32_t offset)
{
    auto s = m_ComputeBuffers.find(source.m_ID);
    auto d = m_ComputeBuffers.find(destination.m_ID);
    if (s == m_ComputeBuffers.end() || d == m_ComputeBuffers.end() || s->second->counterBinding < 0)
        return;
    const ComputeBufferGLES& src = *s->second;
    ComputeBufferGLES& dst = *d->second;
    // The copy is issued immediately, so its barriers are too. Each type is tracked separately, so
    // one that was already issued since the write costs nothing.
    MemoryBarrierImmediate(src.writeTime, gl::kBarrierBufferUpdate);
    MemoryBarrierImmediate(src.writeTime, gl::kBarrierAtomicCounter);
    MemoryBarrierImmediate(dst.writeTime, gl::kBarrierBufferUpdate);
    const DataBufferGLES* atomic = m_AtomicCounterBuffers[src.counterBinding];
    // The four bytes must lie inside the destination.
    if (atomic && int64_t(offset) + 4 <= int64_t(dst.buffer->GetSize()))
        dst.buffer->CopySubData(atomic, src.counterOffset, static_cast<int>(offset), 4);
}

// ---- programs ----

ComputeProgramHandle GfxDeviceGLES::CreateComputeProgram(const uint8_t* code, size_t size)
{
    if (!GetGraphicsCaps().hasComputeShaders || !code)
        return {};
    // The text ends at the first null byte or after size bytes, whichever comes first, so code
    // need not be null-terminated. The string copy then supplies the terminator that c_str() hands
    // to GL.
    const std::string source(reinterpret_cast<const char*>(code), strnlen(reinterpret_cast<const char*>(code), size));
    GLuint shader = m_Api.CreateShader(gl::kComputeShaderStage, source.c_str());
    // A failed compile or link deletes the GL object it made and returns an empty handle. The
    // other functions here treat a null object as no program and do nothing.
    if (!m_Api.CheckShader(shader, source.c_str(), gl::kComputeShaderStage))
    {
        m_Api.DeleteShader(shader);
        return {};
    }
    GLuint program = m_Api.CreateComputeProgram(shader);
    // The program keeps what it linked: the shader object is no longer needed.
    m_Api.DeleteShader(shader);
    if (!m_Api.CheckProgram(program))
    {
        ErrorString(kUnableToLinkComputeShaderMessage);
        m_Api.DeleteProgram(program);
        return {};
    }
    ComputeProgramHandle handle;
    handle.object = new ComputeProgramGLES{program};
    return handle;
}

void GfxDeviceGLES::DestroyComputeProgram(ComputeProgramHandle& handle)
{
    if (ComputeProgramGLES* p = static_cast<ComputeProgramGLES*>(handle.object))
    {
        m_Api.DeleteProgram(p->program);
        delete p;
    }
    // Clearing the caller's handle makes a second destroy do nothing. Other copies of the handle
    // are not cleared and must not be used after this.
    handle = {};
}

namespace
{
// Types missing from this list and from IsImageType and ValueShape are ignored by ResolveUniforms.
// Atomic counters are one such case: GL reports them as uniforms, but they are bound as buffers.
bool IsSamplerType(GLenum type)
{
    switch (type)
    {
        case GL_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_2D_ARRAY:
        case GL_SAMPLER_CUBE_SHADOW: case GL_INT_SAMPLER_2D: case GL_UNSIGNED_INT_SAMPLER_2D: case GL_SAMPLER_2D_ARRAY_SHADOW:
            return true;
        default: return false;
    }
}
bool IsImageType(GLenum type)
{
    switch (type)
    {
        case GL_IMAGE_2D: case GL_IMAGE_3D: case GL_IMAGE_CUBE: case GL_IMAGE_2D_ARRAY: case GL_INT_IMAGE_2D:
        case GL_UNSIGNED_INT_IMAGE_2D: case GL_INT_IMAGE_3D: case GL_UNSIGNED_INT_IMAGE_3D:
            return true;
        default: return false;
    }
}
TextureDimension SamplerDimension(GLenum type)
{
    switch (type)
    {
        case GL_SAMPLER_3D: return kTexDim3D;
        case GL_SAMPLER_CUBE: case GL_SAMPLER_CUBE_SHADOW: return kTexDimCUBE;
        default: return kTexDim2D;
    }
}
// The value kind, rows and columns of a GL value type (a vector is one column of N rows, a
// GL matCxR has C columns of R rows); false for anything else.
bool ValueShape(GLenum type, int32_t& kind, int32_t& rows, int32_t& columns)
{
    struct Shape { GLenum type; int32_t kind, rows, columns; };
    // Bools share the kind of ints. GL names a matrix columns first, so GL_FLOAT_MAT2x3 is stored
    // as 3 rows and 2 columns, and SetComputeUniform then picks floatUniformFuncs[1][2], the 2x3
    // setter.
    static const Shape kShapes[] = {
        {GL_FLOAT, 0, 1, 1}, {GL_FLOAT_VEC2, 0, 2, 1}, {GL_FLOAT_VEC3, 0, 3, 1}, {GL_FLOAT_VEC4, 0, 4, 1},
        {GL_INT, 1, 1, 1}, {GL_INT_VEC2, 1, 2, 1}, {GL_INT_VEC3, 1, 3, 1}, {GL_INT_VEC4, 1, 4, 1},
        {GL_BOOL, 1, 1, 1}, {GL_BOOL_VEC2, 1, 2, 1}, {GL_BOOL_VEC3, 1, 3, 1}, {GL_BOOL_VEC4, 1, 4, 1},
        {GL_UNSIGNED_INT, 2, 1, 1}, {GL_UNSIGNED_INT_VEC2, 2, 2, 1}, {GL_UNSIGNED_INT_VEC3, 2, 3, 1},
        {GL_UNSIGNED_INT_VEC4, 2, 4, 1},
        {GL_FLOAT_MAT2, 0, 2, 2}, {GL_FLOAT_MAT3, 0, 3, 3}, {GL_FLOAT_MAT4, 0, 4, 4},
        {GL_FLOAT_MAT2x3, 0, 3, 2}, {GL_FLOAT_MAT2x4, 0, 4, 2}, {GL_FLOAT_MAT3x2, 0, 2, 3},
        {GL_FLOAT_MAT3x4, 0, 4, 3}, {GL_FLOAT_MAT4x2, 0, 2, 4}, {GL_FLOAT_MAT4x3, 0, 3, 4},
    };
    for (const Shape& s : kShapes)
        if (s.type == type)
        {
            kind = s.kind;
            rows = s.rows;
            columns = s.columns;
            return true;
        }
    return false;
}
// GL reports an array as its first element, so "lights[0]" becomes "lights", the name scripts and
// stored kernels use. A name of three characters or fewer is left alone.
std::string BaseName(const char* name)
{
    std::string s = name;
    if (s.size() > 3 && s.compare(s.size() - 3, 3, "[0]") == 0)
        s.resize(s.size() - 3);
    return s;
}
int Intern(const std::string& name) { return InternShaderPropertyName(name.c_str()); }

// Returns a pointer into the list, or null. It is valid only until the list grows or shrinks, so
// callers use it at once.
template<typename List>
auto* FindByName(List& list, int32_t name)
{
    for (auto& entry : list)
        if (entry.name == name)
            return &entry;
    return static_cast<decltype(&list[0])>(nullptr);
}

// Names GL reports are read into a buffer of this size.
constexpr GLsizei kResourceNameSize = 1024;
// A texture's bind point: the unit in the low half, its built-in sampler in the high half.
constexpr int kBuiltinSamplerShift = 16;
constexpr uint32_t kBuiltinSamplerBits = 0xFFFF0000u;

// Uniform blocks: block i at binding point i, each a constant buffer of its name (made on first
// sight). Returns each block's constant buffer index.
std::vector<int> ResolveUniformBlocks(ApiGLES& api, GLuint program, ComputeShaderKernel& kernel,
                                      std::vector<ComputeShaderCB>& constantBuffers)
{
    char name[kResourceNameSize];
    GLint blocks = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    std::vector<int> blockCB(static_cast<size_t>(std::max(blocks, 0)), -1);
    for (GLint i = 0; i < blocks; ++i)
    {
        GLsizei length = 0;
        name[0] = 0;
        api.glGetActiveUniformBlockName(program, i, sizeof(name), &length, name);
        GLint size = 0;
        api.glGetActiveUniformBlockiv(program, i, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
        // The binding equals the block's index in this program. It is stored in the kernel below,
        // so a dispatch knows where to bind the matching constant buffer.
        api.glUniformBlockBinding(program, i, i);
        const int32_t id = Intern(name);
        ComputeShaderCB* cb = FindByName(constantBuffers, id);
        if (!cb)
        {
            // Kernels share this list: a block whose name is already there reuses its entry and
            // keeps the size first recorded. The pointer is taken again after push_back, which may
            // move the elements.
            constantBuffers.push_back(ComputeShaderCB{id, size, {}});
            cb = &constantBuffers.back();
        }
        // Kept as an index and not a pointer, because later blocks may still grow the list.
        blockCB[i] = static_cast<int>(cb - constantBuffers.data());
        ComputeShaderResource entry;
        entry.name = id;
        entry.bindPoint = i;
        kernel.cbs.push_back(entry);
    }
    return blockCB;
}

// Uniforms: values (loose or members of a block whose members are not known yet), samplers
// (units in the order GL reports them) and images. Returns how many uniforms GL reported.
GLint ResolveUniforms(ApiGLES& api, GLuint program, ComputeShaderKernel& kernel, std::vector<ComputeShaderCB>& constantBuffers,
                      std::vector<ComputeShaderParam>& looseParams, const std::vector<int>& blockCB, bool patchOnly)
{
    const GLint blocks = static_cast<GLint>(blockCB.size());
    // Decided once, before any member is added. Testing for an empty list inside the loop would
    // accept a block's first member and reject the rest, and without the flag a second kernel with
    // the same block would add its members twice.
    std::vector<bool> fillMembers(constantBuffers.size(), false);
    for (int index : blockCB)
        if (index >= 0 && constantBuffers[index].params.empty())
            fillMembers[index] = true;
    char name[kResourceNameSize];
    GLint uniforms = 0;
    api.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    int nextUnit = 0;
    for (GLint i = 0; i < uniforms; ++i)
    {
        GLsizei length = 0;
        GLint arraySize = 0;
        GLenum type = 0;
        name[0] = 0;
        api.glGetActiveUniform(program, i, sizeof(name), &length, &arraySize, &type, name);
        // Built-in variables are set by GL itself and cannot be assigned.
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        const std::string base = BaseName(name);
        const int32_t id = Intern(base);
        const GLint location = api.glGetUniformLocation(program, name);
        ComputeShaderParam value;
        if (ValueShape(type, value.type, value.rowCount, value.colCount))
        {
            value.name = id;
            value.arraySize = std::max(arraySize, 1);
            // Members of a uniform block have no location, so GL gives -1 for them. Loose uniforms
            // have one, and it is kept in offset, which SetComputeUniform passes to the setter as
            // the location.
            if (location >= 0)
            {
                value.offset = location;
                looseParams.push_back(value);
                continue;
            }
            const GLuint index = static_cast<GLuint>(i);
            // Both start at -1, so a query that writes nothing leaves the member out instead of
            // placing it at offset 0 of block 0.
            GLint offset = -1, block = -1;
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            api.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            if (block >= 0 && block < blocks && blockCB[block] >= 0 && fillMembers[blockCB[block]] && offset >= 0)
            {
                value.offset = offset;
                constantBuffers[blockCB[block]].params.push_back(value);
            }
            continue;
        }
        if (IsSamplerType(type))
        {
            // Each sampler samples with its texture's own state.
            const int unit = nextUnit++;
            api.glUniform1i(location, unit);
            if (patchOnly)
            {
                // Only the low half changes; the stored built-in sampler survives. A bind point of
                // 0x00020005 moved to unit 1 becomes 0x00020001.
                if (ComputeShaderResource* t = FindByName(kernel.textures, id))
                    t->bindPoint = static_cast<int32_t>((static_cast<uint32_t>(t->bindPoint) & kBuiltinSamplerBits) | uint32_t(unit));
                continue;
            }
            ComputeShaderResource t;
            t.name = id;
            t.bindPoint = static_cast<int32_t>(uint32_t(unit) | (uint32_t(kBuiltinSamplerNone) << kBuiltinSamplerShift));
            kernel.textures.push_back(t);
            // Added in step with textures: entry n here belongs to texture n, which
            // DropVanishedTextures relies on when it erases from both lists.
            kernel.builtinSamplers.push_back(ComputeShaderBuiltinSampler{int32_t(kBuiltinSamplerNone), unit});
            (void)SamplerDimension(type);
            continue;
        }
        if (IsImageType(type))
        {
            // The image unit is read rather than assigned: in GL ES it is fixed by the binding in
            // the shader source.
            GLint unit = 0;
            api.glGetUniformiv(program, location, &unit);
            if (patchOnly)
            {
                if (ComputeShaderResource* o = FindByName(kernel.outBuffers, id))
                    o->bindPoint = unit;
                continue;
            }
            ComputeShaderResource image;
            image.name = id;
            image.bindPoint = unit;
            kernel.outBuffers.push_back(image);
        }
    }
    return uniforms;
}

// Storage blocks. GL cannot say which a kernel only reads: each is taken as written (an
// output), so a later read of it gets its barrier.
void ResolveStorageBlocks(ApiGLES& api, GLuint program, ComputeShaderKernel& kernel, bool patchOnly)
{
    ForEachStorageBlockGLES(api, program, [&](const char* name, int binding) {
        const int32_t id = Intern(BaseName(name));
        if (patchOnly)
        {
            // Stored kernels may list the buffer as an input, so inputs are searched first. That
            // keeps the finer read or write distinction, which GL itself does not report.
            if (ComputeShaderResource* b = FindByName(kernel.inBuffers, id))
                b->bindPoint = binding;
            else if (ComputeShaderResource* o = FindByName(kernel.outBuffers, id))
                o->bindPoint = binding;
            return;
        }
        ComputeShaderResource buffer;
        buffer.name = id;
        buffer.bindPoint = binding;
        kernel.outBuffers.push_back(buffer);
    });
}

// An append or counter buffer's hidden counter is found the way a draw program's is, so a
// dispatch binds and a count copy reads the same counter a draw of that buffer would.
void ResolveBufferCounters(GLuint program, ComputeShaderKernel& kernel)
{
    GpuProgramParameters params;
    FillParamsBaseGLES(program, params, nullptr);
    for (const BufferParameter& b : params.GetBufferParams())
    {
        // A negative value means the buffer has no hidden counter.
        if (b.m_Value0 < 0 || b.m_Value1 < 0)
            continue;
        for (ComputeShaderResource& out : kernel.outBuffers)
            if (out.name == b.m_Name && out.bindPoint == b.m_Index)
            {
                out.counter.bindpoint = b.m_Value0;
                out.counter.offset = b.m_Value1;
            }
    }
}

// Stored textures the program no longer has are dropped with their sampler entries.
void DropVanishedTextures(ApiGLES& api, GLuint program, GLint uniforms, ComputeShaderKernel& kernel)
{
    char name[kResourceNameSize];
    // Runs from the back so that an erase moves only entries already checked. Each stored texture
    // is looked up among the program's active uniforms again, since the compiler drops samplers
    // the code never uses.
    for (size_t t = kernel.textures.size(); t-- > 0;)
    {
        bool found = false;
        for (GLint i = 0; i < uniforms && !found; ++i)
        {
            GLsizei length = 0;
            GLint arraySize = 0;
            GLenum type = 0;
            name[0] = 0;
            api.glGetActiveUniform(program, i, sizeof(name), &length, &arraySize, &type, name);
            found = IsSamplerType(type) && Intern(BaseName(name)) == kernel.textures[t].name;
        }
        if (!found)
        {
            // The sampler entry is erased first, at the same index and only if the list is long
            // enough.
            if (t < kernel.builtinSamplers.size())
                kernel.builtinSamplers.erase(kernel.builtinSamplers.begin() + static_cast<ptrdiff_t>(t));
            kernel.textures.erase(kernel.textures.begin() + static_cast<ptrdiff_t>(t));
        }
    }
}
}

// Fills a kernel's resource lists from the linked program. With patchOnly the stored texture and
// buffer lists stay and only their bind points are updated; otherwise those lists are rebuilt.
// Constant buffers are shared by kernels, so they are added to and not cleared.
void GfxDeviceGLES::ResolveComputeProgramResources(ComputeProgramHandle handle, ComputeShaderKernel& kernel,
                                                   std::vector<ComputeShaderCB>& constantBuffers,
                                                   std::vector<ComputeShaderParam>& looseParams, bool patchOnly)
{
    const ComputeProgramGLES* p = static_cast<const ComputeProgramGLES*>(handle.object);
    if (!p)
        return;
    const GLuint program = p->program;
    if (!patchOnly)
    {
        kernel.textures.clear();
        kernel.builtinSamplers.clear();
        kernel.inBuffers.clear();
        kernel.outBuffers.clear();
    }
    // Cleared in both modes, because ResolveUniformBlocks appends one entry per block each time.
    kernel.cbs.clear();
    // The program must be current before the uniforms are resolved, as glUniform1i writes sampler
    // units to the current program.
    gles::UseGLSLProgram(m_State, program, false, 0);
    const std::vector<int> blockCB = ResolveUniformBlocks(m_Api, program, kernel, constantBuffers);
    // Needs the blocks resolved first: their constant buffer indices decide where block members
    // go. Counters come after the storage blocks, since they attach to the output entries made
    // there.
    const GLint uniforms = ResolveUniforms(m_Api, program, kernel, constantBuffers, looseParams, blockCB, patchOnly);
    ResolveStorageBlocks(m_Api, program, kernel, patchOnly);
    if (patchOnly)
        DropVanishedTextures(m_Api, program, uniforms, kernel);
    else
        ResolveBufferCounters(program, kernel);
}

void GfxDeviceGLES::SetComputeUniform(ComputeProgramHandle handle, const ComputeShaderParam& param, size_t byteCount,
                                      const void* data)
{
    const ComputeProgramGLES* p = static_cast<const ComputeProgramGLES*>(handle.object);
    if (!p || !data)
        return;
    // Counts are in 4-byte components. Two array elements of a float vector with 4 rows give 2 * 4
    // * 1 = 8: 28 bytes hold 7 and are refused, 40 bytes hold 10 and the first 8 are sent with a
    // warning.
    const int64_t expected = int64_t(param.arraySize) * param.rowCount * param.colCount;
    const int64_t given = static_cast<int64_t>(byteCount / 4);
    if (expected <= 0)
        return;
    if (given < expected)
    {
        ErrorString(Format("ComputeShader: Trying to set uniform with %i elements whereas %i were expected. Could not set uniform.",
                           static_cast<int>(given), static_cast<int>(expected)));
        return;
    }
    if (given > expected)
        WarningString(Format("ComputeShader: Trying to set uniform with %i elements whereas only %i were expected. The excess data is "
                         "being discarded.",
                             static_cast<int>(given), static_cast<int>(expected)));
    // Rows and columns index the setter tables, so they are checked after the size test, whose
    // product could be positive for shapes the tables do not hold.
    if (param.rowCount < 1 || param.rowCount > 4 || param.colCount < 1 || param.colCount > 4)
        return;
    ComputeUniformSetterGLES setter = nullptr;
    switch (param.type)
    {
        case ComputeShaderParam::kFloat: setter = floatUniformFuncs[param.colCount - 1][param.rowCount - 1]; break;
        case ComputeShaderParam::kInt: setter = param.colCount == 1 ? intUniformFuncs[param.rowCount - 1] : nullptr; break;
        case ComputeShaderParam::kUInt: setter = param.colCount == 1 ? uintUniformFuncs[param.rowCount - 1] : nullptr; break;
        default: break;
    }
    // The setter is null for unknown types, for int matrices and for matrices with a single row;
    // such uniforms are skipped silently.
    if (setter)
        setter(p->program, param.offset, param.arraySize, data);
}

// ---- constant buffers and resources ----

void GfxDeviceGLES::CreateComputeConstantBuffers(unsigned count, const uint32_t* sizes, ComputeConstantBufferHandle* outHandles)
{
    const bool compute = GetGraphicsCaps().hasComputeShaders;
    for (unsigned i = 0; i < count; ++i)
    {
        outHandles[i] = {};
        // The handle stays empty without compute support or when the size does not fit an int. The
        // update and destroy calls skip empty handles, so callers need no check of their own.
        if (compute && sizes[i] <= uint32_t(INT_MAX))
            outHandles[i].object = GetBufferManagerGLES()->AcquireBuffer(static_cast<int>(sizes[i]), DataBufferGLES::kUniform, false);
    }
}

void GfxDeviceGLES::DestroyComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles)
{
    for (unsigned i = 0; i < count; ++i)
    {
        if (DataBufferGLES* b = static_cast<DataBufferGLES*>(handles[i].object))
            b->Release();
        handles[i] = {};
    }
}

// Uploads the dirty buffers from one shared data block and binds all that have a bind point. Clean
// ones are bound as well, because another kernel may have taken their binding since.
void GfxDeviceGLES::UpdateComputeConstantBuffers(unsigned count, ComputeConstantBufferHandle* handles, uint32_t dirtyMask,
                                                 size_t dataSize, const uint8_t* data, const uint32_t* sizes,
                                                 const uint32_t* offsets, const int* bindPoints)
{
    BufferManagerGLES* pool = GetBufferManagerGLES();
    for (unsigned i = 0; i < count; ++i)
    {
        DataBufferGLES* b = static_cast<DataBufferGLES*>(handles[i].object);
        if (bindPoints[i] < 0 || !b)
            continue;
        // The index test precedes the shift, since shifting a 32-bit value by 32 or more is
        // undefined. The sum is made in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to
        // 0x10 and pass as a small range.
        if (i < 32 && (dirtyMask & (1u << i)) && uint64_t(offsets[i]) + sizes[i] <= dataSize)
        {
            if (pool->IsInFlight(b))
            {
                const int size = b->GetSize();
                b->Release();
                b = pool->AcquireBuffer(size, DataBufferGLES::kUniform, false);
                // The caller's handle array is updated so that later calls, and the final destroy,
                // use the new buffer and not the released one.
                handles[i].object = b;
            }
            b->Upload(0, static_cast<int>(sizes[i]), data + offsets[i]);
            b->RecordUpdate();
        }
        m_Api.BindUniformBuffer(bindPoints[i], b->GetBuffer());
        b->RecordRender();
    }
}

void GfxDeviceGLES::UpdateComputeResources(unsigned textureCount, const TextureID* textures, const TextureDimension* dims,
                                           const int* textureBindPoints, unsigned samplerCount, const unsigned* samplers,
                                           unsigned inCount, const ComputeBufferID* inBuffers, const int* inBindPoints,
                                           const ComputeBufferCounter* inCounters, unsigned outCount,
                                           const ComputeBufferID* outBuffers, const TextureID* outTextures,
                                           const TextureDimension* outDims, const uint32_t* outBindPoints,
                                           const ComputeBufferCounter* outCounters)
{
    (void)samplerCount;
    (void)samplers;
    (void)outDims;
    for (unsigned i = 0; i < textureCount; ++i)
    {
        if (textures[i].m_ID == 0)
            continue;
        GLESTexture* record = gles::QueryTexture(textures[i]);
        if (!record || record->name == 0)
            continue;
        const uint32_t packed = static_cast<uint32_t>(textureBindPoints[i]);
        // Undoes the packing of ResolveUniforms: 0x00020003 means unit 3 with built-in sampler 2.
        // Units beyond the device's table are skipped.
        const int unit = static_cast<int>(packed & 0xFFFFu);
        const uint32_t sampler = packed >> 16;
        if (unit >= DeviceStateGLES::kTextureUnitCount)
            continue;
        // Covers a texture an earlier shader wrote as an image: sampling it needs the
        // texture-fetch barrier, which the image-access barrier does not include.
        AddPendingBarrier(record->writeTime, gl::kBarrierTextureFetch);
        gles::SetTexture(m_State, record->name, dims ? dims[i] : record->dim, unit,
                         sampler <= kBuiltinSamplerNone ? BuiltinSamplerState(sampler) : kBuiltinSamplerNone);
    }
    // Inputs are bound for reading and outputs for writing. Neither resets the hidden counter, so
    // an append buffer keeps filling from one dispatch to the next, unlike in
    // BindRandomWriteTargets, where it starts at zero.
    for (unsigned i = 0; i < inCount; ++i)
        SetComputeBuffer(inBuffers[i], inBindPoints[i], inCounters[i], false, true, false);
    for (unsigned i = 0; i < outCount; ++i)
    {
        // One bit of the bind point tells whether the output is a texture; it is removed to get
        // the image unit.
        if (outBindPoints[i] & kComputeOutputIsTextureBit)
            SetImageTexture(outTextures[i], static_cast<int>(outBindPoints[i] & ~kComputeOutputIsTextureBit));
        else
            SetComputeBuffer(outBuffers[i], static_cast<int>(outBindPoints[i]), outCounters[i], false, false, true);
    }
}

void GfxDeviceGLES::DispatchComputeProgram(ComputeProgramHandle handle, unsigned x, unsigned y, unsigned z)
{
    const ComputeProgramGLES* p = static_cast<const ComputeProgramGLES*>(handle.object);
    if (!p)
        return;
    gles::UseGLSLProgram(m_State, p->program, false, 0);
    // The mask is set right before the flush that uses it, and the flush right before the
    // dispatch, so all barriers noted while binding take effect ahead of the shader.
    m_BarrierFlushMask = kBarrierFlushMaskDispatch;
    DoMemoryBarriers();
    m_Api.glDispatchCompute(x, y, z);
}

void GfxDeviceGLES::DrawNullGeometryIndirect(GfxPrimitiveType topology, ComputeBufferID bufferId, uint32_t byteOffset)
{
    auto it = m_ComputeBuffers.find(bufferId.m_ID);
    if (it == m_ComputeBuffers.end())
        return;
    // Arguments a shader wrote are read as a command: the command barrier covers them.
    AddPendingBarrier(it->second->writeTime, gl::kBarrierCommand);
    // Set before BeforeDrawCall so that a flush made while the draw is prepared includes what the
    // indirect draw needs.
    m_BarrierFlushMask = kBarrierFlushMaskIndirectDraw;
    BeforeDrawCall();
    m_Api.BindDrawIndirectBuffer(it->second->buffer->GetBuffer());
    it->second->buffer->RecordRender();
    m_Api.DrawIndirect(topology, static_cast<GLintptr>(byteOffset));
}

void GfxDeviceGLES::DestroyComputeResources()
{
    for (auto& entry : m_ComputeBuffers)
    {
        entry.second->buffer->Release();
        delete entry.second;
    }
    m_ComputeBuffers.clear();
    // Taken by reference so the array itself is cleared. A null entry makes SetComputeBuffer
    // acquire a new, zeroed counter buffer when one is next needed.
    for (DataBufferGLES*& atomic : m_AtomicCounterBuffers)
        if (atomic)
        {
            atomic->Release();
            atomic = nullptr;
        }
}
