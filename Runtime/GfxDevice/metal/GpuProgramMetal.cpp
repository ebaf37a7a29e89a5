/*
 * Turns Metal source into a shader function at load time and, at draw time, feeds a recorded
 * parameter stream into the device's constant block. Creation goes from source to library to entry
 * point, and a failure on the way marks the program as not supported. Applying walks the value
 * sections first and passes the position where they end to the texture step, so the sections have
 * to be walked even when there is no block to write to.
 */
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"

#include <cmath>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalGlobals.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/FloatToHalfConverter.h"
#include "Runtime/Utilities/Word.h"

GpuProgramMetal::GpuProgramMetal() = default;

// Returns a program even when its source does not compile: the failure shows only in the
// not-supported mark. The caller receives the raw pointer from new.
GpuProgramMetal* CreateMetalShaderDuvoraDod(ShaderGpuProgramType type, const dynamic_array<unsigned char>& source)
{
    GpuProgramMetal* program = new GpuProgramMetal();
    program->CreateFromDuvoraDodSource(type, reinterpret_cast<const char*>(source.data()), source.size());
    return program;
}

bool GpuProgramMetal::CreateFromDuvoraDodSource(ShaderGpuProgramType type, const char* source, unsigned long length)
{
    if (g_MetalDumpShaders)
    {
        printf_console("CreateFromDuvoraDodSource %p\n", static_cast<void*>(this));
        DebugTextLineByLine(std::string(source, length).c_str());
    }
    // Anything but the vertex type counts as fragment. Both types are set before compiling, so a
    // program that fails still reports its stage.
    m_ShaderType = type == kShaderGpuProgramMetalVS ? kShaderVertex : kShaderFragment;
    SetGpuProgramType(type);
    // The source has to define a function of exactly this name, or LoadBinary fails.
    if (!CompileSource(source, length, "xlatMtlMain"))
    {
        SetNotSupported(true);
        return false;
    }
    return true;
}

bool GpuProgramMetal::CompileSource(const char* source, unsigned long length, const char* entryPoint)
{
    // The library is held only for this call; what the program keeps is the function taken from
    // it.
    Ref<MTLLibrary> library = CreateMTLLibraryFromSource(source, length);
    if (!library)
        return false;
    return LoadBinary(library.get(), entryPoint);
}

bool GpuProgramMetal::LoadBinary(MTLLibrary* library, const char* entryPoint)
{
    m_Function = library->newFunctionWithName(entryPoint);
    if (!m_Function)
    {
        printf_console("Metal: Failed to get shader entry point '%s'\n", entryPoint);
        return false;
    }
    return true;
}

// Callers judge success by the returned library, not by the log: Metal can report an error object
// for mere warnings and still deliver a library.
Ref<MTLLibrary> CreateMTLLibraryFromSource(const char* source, unsigned long length)
{
    if (!metal::g_Device || !source)
        return nullptr;
    // The length decides where the source ends, so it needs no terminating zero.
    const std::string text(source, length);
    Ref<MTLError> error;
    Ref<MTLLibrary> library = metal::g_Device->newLibraryWithSource(text, nullptr, &error);
    if (error)
    {
        printf_console("%s\n%s\n\n", error->localizedDescription().empty() ? "<unknown>" : error->localizedDescription().c_str(),
                       error->localizedFailureReason().c_str());
        DebugTextLineByLine(text.c_str());
    }
    return library;
}

bool WriteToCB(unsigned char* block, const unsigned char* blockEnd, ShaderParamType type, int offset, const float* values,
               int count)
{
    // Bytes per value in the block, which may be fewer than the four of the incoming float.
    const int size = type == kShaderParamBool ? 1 : (type == kShaderParamHalf || type == kShaderParamShort) ? 2 : 4;
    // Ending exactly at blockEnd is allowed: four floats at offset 48 of a 64-byte block end at 64
    // and fit, while at offset 52 they would end at 68 and are refused.
    if (offset < 0 || block + offset + size_t(size) * size_t(count) > blockEnd)
        return false;
    unsigned char* dst = block + offset;
    switch (type)
    {
    case kShaderParamInt:
    case kShaderParamUInt:
        for (int i = 0; i < count; ++i)
        {
            // The cast drops the fraction towards zero, so 2.9 gives 2 and -2.9 gives -2. The copy
            // goes through memcpy because dst need not be aligned.
            const int32_t v = static_cast<int32_t>(values[i]);
            std::memcpy(dst + 4 * i, &v, 4);
        }
        break;
    case kShaderParamBool:
        for (int i = 0; i < count; ++i)
            dst[i] = values[i] != 0.0f ? 1 : 0;
        break;
    case kShaderParamHalf:
    {
        // Room for one matrix, so count must not exceed 16 here; ApplyValueParams passes 16 for a
        // matrix and at most 4 otherwise.
        uint16_t h[16];
        g_FloatToHalf.Convert(count, values, h);
        std::memcpy(dst, h, size_t(count) * 2);
        break;
    }
    case kShaderParamShort:
        for (int i = 0; i < count; ++i)
        {
            // Going through 32 bits keeps the low 16 bits of larger numbers: 70000 is stored as
            // 4464.
            const int16_t v = static_cast<int16_t>(static_cast<int32_t>(values[i]));
            std::memcpy(dst + 2 * i, &v, 2);
        }
        break;
    default:
        std::memcpy(dst, values, size_t(count) * 4);
        break;
    }
    return true;
}

const uint8_t* GpuProgramMetal::ApplyValueParams(const GpuProgramParameters& params, const uint8_t* buffer)
{
    // The default group first (Metal programs keep none: its end marker is the leading word).
    buffer = SkipValueSection(buffer, params.GetValueParamsNoReady());
    const GpuProgramParameters::ConstantBufferList& cbs = params.GetConstantBuffers();
    if (cbs.empty())
        return buffer;
    GfxDeviceMetal* device = GfxDeviceMetal::Current();
    ConstantBuffersMetal* ring = device ? &device->GetConstantBuffers() : nullptr;
    // Without a device the block stays null and the records are still read, because the texture
    // parameters come after them in the stream.
    unsigned char* block = ring ? ring->StageBlock(m_ShaderType) : nullptr;
    const int allocated = ring ? ring->GetStageSize(m_ShaderType) : 0;
    const std::vector<ValueParameter>& list = cbs[0].m_ValueParams;
    bool reported = false;
    buffer = ForEachValueRecord(buffer, list, [&](const ValueParameter& p, const uint8_t* value) {
        // A matrix or array record carries 64 bytes and a plain one 16; copying 64 from a plain
        // record would read into the next one.
        const bool big = p.m_IsMatrix || p.m_ArraySize > 1;
        float values[16];
        std::memcpy(values, value, big ? 64 : 16);
        if (!block)
            return;
        const int count = p.m_IsMatrix ? 16 : std::min<int>(p.m_ColCount, 4);
        // Constants past the stage's allocation would land in another stage's or draw's block.
        if (!WriteToCB(block, block + allocated, p.m_Type, p.m_Index, values, count) && !reported)
        {
            ErrorString(Format("Metal: constant at offset %d of type %d lies outside the stage's %d bytes of constants",
                               p.m_Index, int(p.m_Type), allocated));
            // One message per call is enough; the other records are still tried.
            reported = true;
        }
    }, [&](int32_t index) {
        ErrorString(Format("Metal: constant index %d outside the program's %zu values", index, list.size()));
    });
    // With no valid position left, null also tells ApplyGpuProgram to skip the textures.
    if (buffer == nullptr)
        return nullptr;
    // The remaining buffers are not written, only stepped over to reach what follows them.
    for (size_t i = 1; i < cbs.size(); ++i)
        buffer = SkipValueSection(buffer, cbs[i].m_ValueParams);
    return buffer;
}

void GpuProgramMetal::ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer)
{
    if (!buffer)
        return;
    const uint8_t* textures = ApplyValueParams(params, buffer);
    if (textures && IsGfxDevice())
        SetTextureParametersOnGfxDevice(textures, GetGfxDevice(), m_ShaderType, params);
}
