#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/ShaderParser/GpuProgramBlob.h"

// Entry point of the compiled-program record harness (Fuzz/GpuProgramBlobFuzzer.cpp,
// `make fuzz`), also called by the corpus replay test. Null when what must hold on any input
// held.
namespace gpuprogramfuzz
{
inline const char* FuzzGpuProgramBlob(const uint8_t* data, size_t size)
{
    // A buffer of exactly the input's size, so a read past the end is the sanitizer's to see.
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size == 0 ? 1 : size]);
    if (size != 0)
        std::memcpy(bytes.get(), data, size);
    const unsigned char* begin = bytes.get();
    const unsigned char* end = begin + size;

    const int type = GetGpuProgramTypeFromData(begin, end);
    DuvoraDod::ParserSubProgram* sub = LoadGpuProgramFromData(begin, end);
    if (sub == nullptr)
        return nullptr;
    const char* failure = nullptr;
    if (sub->m_GpuProgramType != type)
        failure = "a loaded record's type differs from the peeked one";
    else if (sub->m_Code.size() > size)
        failure = "the code is longer than the record";
    for (const auto& t : sub->m_TextureParams)
        if (t.m_Dim < 0 || t.m_Dim > kTexDimAny)
            failure = "a texture dimension outside the table was accepted";
    auto checkValues = [&](const auto& vectors, const auto& matrices) {
        for (const auto& v : vectors)
            if (v.m_Dim < 1 || v.m_Dim > 4)
                failure = "a vector size outside 1-4 was accepted";
        for (const auto& m : matrices)
            if (m.m_RowCount < 1 || m.m_RowCount > 4)
                failure = "a matrix row count outside 1-4 was accepted";
    };
    checkValues(sub->m_VectorParams, sub->m_MatrixParams);
    for (const auto& cb : sub->m_ConstantBuffers)
        checkValues(cb.m_VectorParams, cb.m_MatrixParams);
    for (int target = 0; target < kVertexCompCount; ++target)
    {
        const int source = sub->m_Channels.m_SourceMap[target];
        if (source != -1 && (source < 0 || source >= kShaderChannelCount))
            failure = "a source channel outside the table was accepted";
    }
    DERUD_DELETE(sub, kMemShader);
    return failure;
}
}
