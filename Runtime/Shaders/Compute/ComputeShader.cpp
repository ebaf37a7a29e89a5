/*
 * Turns the serialized variants of a compute shader into device programs and runs them.
 * AwakeFromLoad picks the variant for the current device and builds a fixed table of bindings per
 * kernel, plus one CPU block that holds the contents of all constant buffers. The Set methods only
 * fill in those tables and that block, except for loose uniforms, which go straight to the device.
 * DispatchComputeShader then hands the tables over and runs the kernel. Kernel and constant buffer
 * indices are shared between the variant and the runtime data, so both must come from the same
 * variant.
 */
#include "Runtime/Shaders/Compute/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Utilities/Word.h"

const char* const kPlatformDoesNotSupportComputeMessage = "Platform does not support compute shaders";
const char* const kKernelInvalidMessage = "Kernel at index (%i) is invalid";

ComputeShader::ComputeShader(MemLabelIdentifier label, ObjectCreationMode mode) : Super(label, mode) {}

// Frees memory only; the device objects are released earlier, in MainThreadCleanup.
ComputeShader::~ComputeShader()
{
    DestroyRuntimeDataWorkerThread();
}

void ComputeShader::MainThreadCleanup()
{
    DestroyRuntimeDataMainThread();
    Super::MainThreadCleanup();
}

void ComputeShader::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // This order matters: the main thread part walks m_Kernels to destroy the programs, and the
    // worker part then deletes that array.
    DestroyRuntimeDataMainThread();
    DestroyRuntimeDataWorkerThread();
    CreateRuntimeData();
}

namespace
{
bool IsGLRenderer(int renderer) { return IsGLESRenderer(renderer); }
// OpenGL ES levels are 1 to 4 and desktop levels 6 to 13; 5 is in neither group.
bool IsESLevel(int level) { return level >= 1 && level <= 4; }
bool IsDesktopLevel(int level) { return level >= 6 && level <= 13; }
}

// With kCurrentDeviceRenderer the renderer comes from the device, and on GL so does the level,
// whatever was passed in. An exact level wins at once; otherwise the highest lower level of the
// same group is used, so a level 4 ES device with variants for 1 and 3 gets 3. A caller that names
// a GL renderer itself gets an exact level or an empty variant. The result is never null.
ComputeShaderVariant* ComputeShader::GetCompatibleVariant(int renderer, int level)
{
    bool fromDevice = false;
    bool esDevice = false;
    if (renderer == kCurrentDeviceRenderer)
    {
        renderer = IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
        fromDevice = true;
        if (IsGLRenderer(renderer))
        {
            level = GetGraphicsCaps().gles.featureLevel;
            esDevice = IsESLevel(level);
        }
    }
    if (IsGLRenderer(renderer))
    {
        ComputeShaderVariant* fallback = nullptr;
        for (ComputeShaderVariant& v : m_Variants)
        {
            if (v.targetRenderer != renderer)
                continue;
            if (v.targetLevel == level)
                return &v;
            // A lower level of the device's own group (OpenGL ES or desktop) still runs on it.
            const bool sameGroup = esDevice ? IsESLevel(v.targetLevel) : IsDesktopLevel(v.targetLevel);
            if (fromDevice && sameGroup && v.targetLevel < level && (!fallback || v.targetLevel > fallback->targetLevel))
                fallback = &v;
        }
        if (fallback)
            return fallback;
    }
    else
    {
        for (ComputeShaderVariant& v : m_Variants)
            if (v.targetRenderer == renderer)
                return &v;
    }
    // No code for this device: an empty variant, so later calls find it and nothing dispatches.
    ComputeShaderVariant empty;
    empty.targetRenderer = renderer;
    empty.targetLevel = level;
    // May move the whole vector, so pointers and references to variants obtained before this call
    // must not be used after it.
    m_Variants.push_back(std::move(empty));
    return &m_Variants.back();
}

// Expects the old runtime data to be gone already, since it overwrites the pointers without
// freeing them. It builds the kernels first and the constant buffer block second, because
// resolving the programs can still change the list of constant buffers.
void ComputeShader::CreateRuntimeData()
{
    GfxDevice& device = GetGfxDevice();
    ComputeShaderVariant& variant = *GetCompatibleVariant(kCurrentDeviceRenderer, 0);
    // GL devices list the constant buffers anew from the compiled programs.
    if (IsGLRenderer(device.GetRenderer()))
        variant.constantBuffers.clear();

    const unsigned kernelCount = static_cast<unsigned>(variant.kernels.size());
    m_Kernels = kernelCount ? new ComputeShaderKernelRuntime[kernelCount] : nullptr;
    m_KernelCount = kernelCount;
    bool fits = true;
    for (unsigned k = 0; k < kernelCount; ++k)
    {
        ComputeShaderKernel& kernel = variant.kernels[k];
        ComputeShaderKernelRuntime& rt = m_Kernels[k];
        rt.program = device.CreateComputeProgram(kernel.code.data(), kernel.code.size());
        // On GL the constant buffer list can grow with each kernel, so it is checked against the
        // limit again after the loop.
        device.ResolveComputeProgramResources(rt.program, kernel, variant.constantBuffers, rt.looseParams, variant.resourcesResolved);
        // The tables have 16 slots: a variant that needs more is refused as a whole below.
        if (kernel.textures.size() > kComputeShaderMaxSlots || kernel.builtinSamplers.size() > kComputeShaderMaxSlots ||
            kernel.inBuffers.size() > kComputeShaderMaxSlots || kernel.outBuffers.size() > kComputeShaderMaxSlots ||
            variant.constantBuffers.size() > kComputeShaderMaxSlots)
        {
            fits = false;
            continue;
        }
        // -1 marks a constant buffer this kernel does not use. The index is the buffer's place in
        // the variant's list, not its bind point.
        std::fill(std::begin(rt.cbBindPoints), std::end(rt.cbBindPoints), -1);
        for (const ComputeShaderResource& cb : kernel.cbs)
            for (size_t i = 0; i < variant.constantBuffers.size(); ++i)
                if (variant.constantBuffers[i].name == cb.name)
                {
                    rt.cbBindPoints[i] = cb.bindPoint;
                    break;
                }
        rt.textureCount = static_cast<unsigned>(kernel.textures.size());
        for (unsigned i = 0; i < rt.textureCount; ++i)
        {
            rt.textureBindPoints[i] = kernel.textures[i].bindPoint;
            rt.textureIDs[i] = TextureID();
            rt.textureDims[i] = kTexDim2D;
        }
        rt.samplerCount = static_cast<unsigned>(kernel.builtinSamplers.size());
        // Packs the bind point into the low 16 bits and the sampler into the high 16: bind point 3
        // with sampler 5 gives 0x00050003.
        for (unsigned i = 0; i < rt.samplerCount; ++i)
            rt.builtinSamplers[i] = (static_cast<uint32_t>(kernel.builtinSamplers[i].bindPoint) & 0xFFFFu) |
                                    (static_cast<uint32_t>(kernel.builtinSamplers[i].sampler) << 16);
        rt.inCount = static_cast<unsigned>(kernel.inBuffers.size());
        for (unsigned i = 0; i < rt.inCount; ++i)
        {
            rt.inBindPoints[i] = kernel.inBuffers[i].bindPoint;
            rt.inCounters[i] = kernel.inBuffers[i].counter;
            rt.inBuffers[i] = ComputeBufferID();
        }
        rt.outCount = static_cast<unsigned>(kernel.outBuffers.size());
        for (unsigned i = 0; i < rt.outCount; ++i)
        {
            // Unsigned, because SetTextureParam adds a flag bit to this value and SetBufferParam
            // takes it away.
            rt.outBindPoints[i] = static_cast<uint32_t>(kernel.outBuffers[i].bindPoint);
            rt.outCounters[i] = kernel.outBuffers[i].counter;
            rt.outBuffers[i] = ComputeBufferID();
            rt.outTextures[i] = TextureID();
            rt.outDims[i] = kTexDim2D;
        }
    }
    if (variant.constantBuffers.size() > kComputeShaderMaxSlots)
        fits = false;
    if (!fits)
    {
        ErrorStringObject(Format("Compute shader %s needs more than %d constant buffers, or more than %d entries in a resource list of a "
                                 "kernel: it has no kernels on this device.",
                                 GetName(), kComputeShaderMaxSlots, kComputeShaderMaxSlots),
                          GetInstanceID());
        // Every kernel has been through CreateComputeProgram by now, including those the loop
        // skipped, so all programs are released before the array goes.
        for (unsigned k = 0; k < m_KernelCount; ++k)
            device.DestroyComputeProgram(m_Kernels[k].program);
        delete[] m_Kernels;
        m_Kernels = nullptr;
        m_KernelCount = 0;
        return;
    }

    // One block for every constant buffer, each after the one before; sizes from the file that
    // are negative count as empty.
    m_CBCount = static_cast<unsigned>(variant.constantBuffers.size());
    // Sizes of 64, -1 and 16 give offsets 0, 64 and 64 and a total of 80; the empty buffer shares
    // its offset with the next one.
    size_t total = 0;
    for (unsigned i = 0; i < m_CBCount; ++i)
    {
        m_CBOffsets[i] = static_cast<uint32_t>(total);
        m_CBSizes[i] = static_cast<uint32_t>(std::max(variant.constantBuffers[i].byteSize, 0));
        total += m_CBSizes[i];
    }
    m_CBDataSize = total;
    // The parentheses zero the block, so a parameter that was never set reads as 0. With no bytes
    // there is no block.
    m_CBData = total ? new uint8_t[total]() : nullptr;
    m_CBDirty = 0;
    device.CreateComputeConstantBuffers(m_CBCount, m_CBSizes, m_CBHandles);
}

// Releases what needs the device. The kernel array and the CPU block stay for the worker thread
// part.
void ComputeShader::DestroyRuntimeDataMainThread()
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    for (unsigned k = 0; k < m_KernelCount; ++k)
    {
        device.DestroyComputeProgram(m_Kernels[k].program);
        m_Kernels[k].looseParams.clear();
    }
    device.DestroyComputeConstantBuffers(m_CBCount, m_CBHandles);
    // From here SetValueParam no longer writes into the CPU block, which is about to be freed.
    m_CBCount = 0;
}

// Makes no device call, only frees memory and resets fields. Deleting null is allowed, so it can
// run twice, as it does when the destructor follows a reload that built nothing.
void ComputeShader::DestroyRuntimeDataWorkerThread()
{
    delete[] m_Kernels;
    delete[] m_CBData;
    m_Kernels = nullptr;
    m_KernelCount = 0;
    m_CBData = nullptr;
    m_CBDataSize = 0;
    m_CBDirty = 0;
}

// The result is the index the Set methods and the dispatch take, as the runtime kernels are built
// in the variant's order. An unknown name gives -1.
int ComputeShader::FindKernel(const DuvoraDod::FastPropertyName& name)
{
    const ComputeShaderVariant& variant = *GetCompatibleVariant(kCurrentDeviceRenderer, 0);
    for (size_t i = 0; i < variant.kernels.size(); ++i)
        if (variant.kernels[i].name == name.index)
            return static_cast<int>(i);
    return -1;
}

// Looks in the constant buffers first, where the first parameter of that name ends the search even
// if the write is refused. Only a name found in none of them is tried as a loose uniform.
void ComputeShader::SetValueParam(const DuvoraDod::FastPropertyName& name, int byteCount, const void* data)
{
    if (!data || byteCount < 0)
        return;
    const ComputeShaderVariant& variant = *GetCompatibleVariant(kCurrentDeviceRenderer, 0);
    // The second bound keeps k to buffers that have an offset and a place in the CPU block.
    for (size_t k = 0; k < variant.constantBuffers.size() && k < m_CBCount; ++k)
    {
        const ComputeShaderCB& cb = variant.constantBuffers[k];
        for (const ComputeShaderParam& p : cb.params)
        {
            if (p.name != name.index)
                continue;
            // Offsets and sizes come from data files: only a write wholly inside the buffer.
            if (p.offset < 0 || p.offset >= cb.byteSize || int64_t(p.offset) + byteCount > int64_t(cb.byteSize))
                return;
            // Bit k stands for constant buffer k; the data reaches the device at the next dispatch
            // of a kernel that binds it.
            m_CBDirty |= 1u << k;
            std::memcpy(m_CBData + m_CBOffsets[k] + p.offset, data, static_cast<size_t>(byteCount));
            return;
        }
    }
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    // A uniform belongs to one program, so each kernel that has the name gets its own copy.
    for (unsigned k = 0; k < m_KernelCount; ++k)
        for (const ComputeShaderParam& p : m_Kernels[k].looseParams)
            if (p.name == name.index)
                device.SetComputeUniform(m_Kernels[k].program, p, static_cast<size_t>(byteCount), data);
}

void ComputeShader::SetTextureParam(unsigned kernelIndex, const DuvoraDod::FastPropertyName& name, TextureID texture,
                                    TextureDimension dim)
{
    if (kernelIndex >= m_KernelCount)
        return;
    const ComputeShaderKernel& kernel = GetCompatibleVariant(kCurrentDeviceRenderer, 0)->kernels[kernelIndex];
    ComputeShaderKernelRuntime& rt = m_Kernels[kernelIndex];
    // No break here: one name may fill several texture entries, while for outputs only the first
    // match is set.
    for (unsigned i = 0; i < rt.textureCount; ++i)
        if (kernel.textures[i].name == name.index)
        {
            rt.textureIDs[i] = texture;
            rt.textureDims[i] = dim;
        }
    for (unsigned i = 0; i < rt.outCount; ++i)
        if (kernel.outBuffers[i].name == name.index)
        {
            rt.outTextures[i] = texture;
            rt.outDims[i] = dim;
            // An output slot can hold both a texture and a buffer id. This bit tells which was set
            // last; SetBufferParam clears it again.
            rt.outBindPoints[i] |= kComputeOutputIsTextureBit;
            break;
        }
}

// One name may be both an input and an output of the kernel, so both lists are searched.
void ComputeShader::SetBufferParam(unsigned kernelIndex, const DuvoraDod::FastPropertyName& name, ComputeBufferID buffer)
{
    if (kernelIndex >= m_KernelCount)
        return;
    const ComputeShaderKernel& kernel = GetCompatibleVariant(kCurrentDeviceRenderer, 0)->kernels[kernelIndex];
    ComputeShaderKernelRuntime& rt = m_Kernels[kernelIndex];
    for (unsigned i = 0; i < rt.inCount; ++i)
        if (kernel.inBuffers[i].name == name.index)
        {
            rt.inBuffers[i] = buffer;
            break;
        }
    for (unsigned i = 0; i < rt.outCount; ++i)
        if (kernel.outBuffers[i].name == name.index)
        {
            rt.outBuffers[i] = buffer;
            rt.outBindPoints[i] &= ~kComputeOutputIsTextureBit;
            break;
        }
}

// An index out of range is ignored silently, while a kernel whose program is not valid logs an
// error. The program is set before the constants and resources, and the dispatch comes last, so it
// sees all of them.
void ComputeShader::DispatchComputeShader(unsigned kernelIndex, int x, int y, int z)
{
    if (!GetGraphicsCaps().hasComputeShaders)
    {
        ErrorString(kPlatformDoesNotSupportComputeMessage);
        return;
    }
    if (kernelIndex >= m_KernelCount)
        return;
    ComputeShaderKernelRuntime& rt = m_Kernels[kernelIndex];
    if (!rt.program.IsValid())
    {
        ErrorStringObject(Format(kKernelInvalidMessage, static_cast<int>(kernelIndex)), GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    device.SetComputeProgram(rt.program);
    // Passes the dirty bits along with the block. With buffers 0 and 1 dirty (binary 11) and a
    // kernel that binds only 0, the loop at the end leaves binary 10, so buffer 1 is still sent
    // for a later kernel.
    device.UpdateComputeConstantBuffers(m_CBCount, m_CBHandles, m_CBDirty, m_CBDataSize, m_CBData, m_CBSizes, m_CBOffsets,
                                        rt.cbBindPoints);
    device.UpdateComputeResources(rt.textureCount, rt.textureIDs, rt.textureDims, rt.textureBindPoints, rt.samplerCount,
                                  rt.builtinSamplers, rt.inCount, rt.inBuffers, rt.inBindPoints, rt.inCounters, rt.outCount,
                                  rt.outBuffers, rt.outTextures, rt.outDims, rt.outBindPoints, rt.outCounters);
    device.DispatchComputeProgram(rt.program, static_cast<unsigned>(x), static_cast<unsigned>(y), static_cast<unsigned>(z));
    // Buffers this kernel does not bind stay dirty for the next kernel that does.
    for (unsigned k = 0; k < m_CBCount; ++k)
        if (rt.cbBindPoints[k] >= 0)
            m_CBDirty &= ~(1u << k);
}

IMPLEMENT_CLASS(ComputeShader)
IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)
