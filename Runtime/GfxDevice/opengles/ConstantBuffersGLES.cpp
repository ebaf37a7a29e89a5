/*
 * Constants are written into CPU copies without any GL call and reach GL only when the dirty
 * copies are uploaded together. A block is registered once, looked up by name and size to get its
 * index, and written through that index. UpdateBuffers then uploads and binds before a draw, and
 * RecordRender stamps the buffers after it, which the in-flight test of the next upload relies on.
 * Keys and buffers are parallel arrays, so one index serves both.
 */
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

void ConstantBuffersGLES::SetCBInfo(int nameIndex, int size)
{
    const ConstantBufferKey key = MakeConstantBufferKey(nameIndex, size);
    for (ConstantBufferKey k : m_Keys)
        if (k == key)
            return;
    BufferManagerGLES* pool = GetBufferManagerGLES();
    // A refused block leaves no key behind, so a later call can still register it once there is a
    // pool.
    if (size <= 0 || !pool)
        return;
    m_Keys.push_back(key);
    ConstBuffer b;
    b.copy.assign(static_cast<size_t>(size), 0);
    b.buffer = pool->AcquireBuffer(size, DataBufferGLES::kUniform, false);
    m_Buffers.push_back(std::move(b));
}

int ConstantBuffersGLES::FindAndBindCB(int nameIndex, int bindingPoint, int size)
{
    const ConstantBufferKey key = MakeConstantBufferKey(nameIndex, size);
    for (size_t i = 0; i < m_Keys.size(); ++i)
        if (m_Keys[i] == key)
        {
            if (bindingPoint >= 0)
                m_Buffers[i].bindingPoint = bindingPoint;
            return static_cast<int>(i);
        }
    return -1;
}

bool ConstantBuffersGLES::SetCBConstant(int index, int offset, const void* values, int byteCount)
{
    if (index < 0 || index >= static_cast<int>(m_Buffers.size()) || offset < 0 || byteCount <= 0)
        return false;
    ConstBuffer& b = m_Buffers[index];
    // Subtracting from the size cannot wrap, because the first test already has offset within it.
    // In a 100-byte block, 64 bytes at offset 48 are refused: only 52 remain.
    if (static_cast<size_t>(offset) > b.copy.size() || static_cast<size_t>(byteCount) > b.copy.size() - offset)
        return false;
    uint8_t* dst = b.copy.data() + offset;
    if (std::memcmp(dst, values, byteCount) != 0)
    {
        std::memcpy(dst, values, byteCount);
        b.dirty = true;
    }
    return true;
}

GLuint ConstantBuffersGLES::GetBufferName(int index) const
{
    return m_Buffers[index].buffer ? m_Buffers[index].buffer->GetBuffer() : 0;
}

void ConstantBuffersGLES::UpdateBuffers()
{
    for (ConstBuffer& b : m_Buffers)
    {
        if (b.dirty)
        {
            const int size = static_cast<int>(b.copy.size());
            // The whole copy is uploaded below, so a replacement buffer needs nothing carried over
            // from the old one.
            if (BufferUpdateCausesStallGLES(b.buffer))
            {
                BufferManagerGLES* pool = GetBufferManagerGLES();
                b.buffer->Release();
                b.buffer = pool->AcquireBuffer(size, DataBufferGLES::kUniform, false);
            }
            b.buffer->Upload(0, size, b.copy.data());
            b.dirty = false;
        }
        if (b.bindingPoint >= 0)
            m_Api.BindUniformBuffer(b.bindingPoint, b.buffer->GetBuffer());
    }
}

void ConstantBuffersGLES::RecordRender()
{
    for (ConstBuffer& b : m_Buffers)
        if (b.bindingPoint >= 0)
            b.buffer->RecordRender();
}

void ConstantBuffersGLES::Clear()
{
    for (ConstBuffer& b : m_Buffers)
        b.buffer->Release();
    m_Buffers.clear();
    m_Keys.clear();
}
