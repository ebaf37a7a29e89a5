#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class ApiGLES;
class DataBufferGLES;

// One CPU copy and one GL uniform buffer (from the buffer pool) per distinct uniform block (name
// and size) of any program; dirty copies are uploaded before a draw, into a fresh buffer when the
// GPU may still read the old one. Keys hold the whole name id and the whole
// size (a 16-bit packing gave 65,536-byte blocks the size 0 and made names above 0xFFFF collide).
class ConstantBuffersGLES
{
public:
    explicit ConstantBuffersGLES(ApiGLES& api) : m_Api(api) {}
    ~ConstantBuffersGLES() { Clear(); }

    void SetCBInfo(int nameIndex, int size);
    // Index of the buffer, or -1; stores the binding point when it is 0 or more.
    int FindAndBindCB(int nameIndex, int bindingPoint, int size);
    // Writes `byteCount` bytes at `offset` of buffer `index`. Refused (false) when the range does
    // not lie inside the block: a 64-byte matrix at a smaller member's offset must not run past it.
    bool SetCBConstant(int index, int offset, const void* values, int byteCount);
    void UpdateBuffers();
    // After a draw: the bound buffers are in use by the GPU this frame.
    void RecordRender();
    void Clear();
    size_t Count() const { return m_Keys.size(); }
    const std::vector<uint8_t>& GetCopy(int index) const { return m_Buffers[index].copy; }
    bool IsDirty(int index) const { return m_Buffers[index].dirty; }
    GLuint GetBufferName(int index) const;

private:
    struct ConstBuffer
    {
        std::vector<uint8_t> copy;
        DataBufferGLES* buffer = nullptr;
        int bindingPoint = -1;
        bool dirty = true;
    };
    ApiGLES& m_Api;
    std::vector<ConstantBufferKey> m_Keys;
    std::vector<ConstBuffer> m_Buffers;
};
