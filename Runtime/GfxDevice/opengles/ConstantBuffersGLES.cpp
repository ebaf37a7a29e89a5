#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"

#include <cstring>

#include "Runtime/GfxDevice/opengles/ApiGLES.h"

void ConstantBuffersGLES::SetCBInfo(int nameIndex, int size)
{
    const ConstantBufferKey key = MakeConstantBufferKey(nameIndex, size);
    for (ConstantBufferKey k : m_Keys)
        if (k == key)
            return;
    if (size <= 0)
        return;
    m_Keys.push_back(key);
    ConstBuffer b;
    b.copy.assign(static_cast<size_t>(size), 0);
    b.buffer = m_Api.CreateBuffer(gl::kUniformBuffer, size, nullptr, GL_DYNAMIC_DRAW);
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

void ConstantBuffersGLES::UpdateBuffers()
{
    for (ConstBuffer& b : m_Buffers)
    {
        if (b.dirty)
        {
            const GLenum target = m_Api.BindMemoryBuffer(b.buffer, gl::kUniformBuffer);
            m_Api.glBufferData(target, static_cast<GLsizeiptr>(b.copy.size()), b.copy.data(), GL_DYNAMIC_DRAW);
            b.dirty = false;
        }
        if (b.bindingPoint >= 0)
            m_Api.BindUniformBuffer(b.bindingPoint, b.buffer);
    }
}

void ConstantBuffersGLES::Clear()
{
    for (ConstBuffer& b : m_Buffers)
        m_Api.DeleteBuffer(b.buffer);
    m_Buffers.clear();
    m_Keys.clear();
}
