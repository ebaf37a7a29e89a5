#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/Math/Color.h"

class Shader;
namespace Derud
{
class Material;
}

// What halos and lens flares share: their vertex layout, their colour rules, the scratch arrays
// of one draw and the hidden material each makes from its built-in shader.
namespace lightsprites
{
// Position, colour and first texture coordinate (channel mask 13): 24 bytes.
struct Vertex
{
    float x, y, z;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(Vertex) == 24, "sprite vertices are 24 bytes");
constexpr uint32_t kChannelMask = 13;
constexpr uint32_t kVertexStride = 24;

// Quantised with clamping (x 255, + 0.5, truncated).
ColorRGBA32 Quantise(const ColorRGBAf& color);
// In a linear frame the quantised colour's r, g and b go through gamma-to-linear and are
// quantised again; alpha stays.
ColorRGBA32 ToActiveColorSpace(ColorRGBA32 color);

// An array of one draw: inside the object when the whole of it needs under 2000 bytes, else
// from the temporary allocator, freed with the array.
template<class T, size_t kInlineBytes = 2000>
class ScratchArray
{
public:
    explicit ScratchArray(size_t count)
    {
        if (count * sizeof(T) + 15 < kInlineBytes)
            m_Data = reinterpret_cast<T*>(m_Inline);
        else
            m_Data = m_Heap = static_cast<T*>(DERUD_MALLOC_ALIGNED(kMemTempAlloc, count * sizeof(T), 16));
    }
    ~ScratchArray()
    {
        if (m_Heap != nullptr)
            DERUD_FREE(kMemTempAlloc, m_Heap);
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;
    T& operator[](size_t i) { return m_Data[i]; }
    T* data() { return m_Data; }
    bool OnStack() const { return m_Heap == nullptr; }

private:
    alignas(16) unsigned char m_Inline[kInlineBytes];
    T* m_Data = nullptr;
    T* m_Heap = nullptr;
};

// The dynamic-VBO instruction of one job block: `vertexCount` sprite vertices written from the
// block's `data`, under the draw's fence.
inline GeometryJobInstruction JobBlockInstruction(UniqueSmallID fence, GeometryJobData& data, uint32_t vertexCount)
{
    GeometryJobInstruction instruction;
    instruction.fence = fence;
    instruction.data = &data;
    instruction.vertexStride = kVertexStride;
    instruction.vertexCount = vertexCount;
    return instruction;
}

// A job block under the job allocator; the job that writes from it frees it.
void* AllocateJobBlock(size_t bytes);
void FreeJobBlock(void* block);

// The material of a built-in hidden shader (hide flags 61), made once when the shader is found;
// a test shader replaces the lookup while set.
Derud::Material* MakeHiddenMaterial(const char* shaderName, Shader* testShader);
}
