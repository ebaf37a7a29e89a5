#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"

class DataBufferGLES;
class Matrix4x4f;

// Skinning on the GPU of the OpenGL ES device: a generated vertex shader transforms each source
// vertex by its bones and transform feedback writes the results into the destination vertex
// buffer, with rasterisation off. Bone matrices reach the shader as 3 vec4 per bone (the first
// three rows of each matrix) in a uniform array, a uniform buffer or an RGBA32F texture,
// whichever the bone count allows. Main thread only; the shader cache and the queue are
// process-wide and unguarded.

// How a pose buffer hands its bones to the shader.
class TFMethod
{
public:
    enum Kind : int32_t { kUniform = 0, kUniformBuffer = 1, kTexture = 2 };
    explicit TFMethod(Kind kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    virtual float* MapBoneBuffer(int floatCount) = 0;
    virtual void UnmapBoneBuffer() = 0;
    // The shader's bones uniform location (uniform and texture kinds) or block index.
    virtual void BindForRendering(GLint locationOrBlock) = 0;
    virtual void DoneRendering() = 0;
    virtual bool IsBoneCountSupported(int boneCount) const = 0;
    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod() : TFMethod(kUniform) {}
    float* MapBoneBuffer(int floatCount) override;
    void UnmapBoneBuffer() override {}
    void BindForRendering(GLint location) override;
    void DoneRendering() override {}
    bool IsBoneCountSupported(int boneCount) const override;
    // Bone counts below this many go as a uniform array: (vertex uniform components / 4 - 10) / 3.
    static int GetMaxBones();

private:
    std::vector<float> m_Data;
};

// A fresh pool buffer each update, so updating never waits for the GPU's last read.
class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod() : TFMethod(kUniformBuffer) {}
    ~UniformBufferTFMethod() override;
    float* MapBoneBuffer(int floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(GLint blockIndex) override;
    void DoneRendering() override;
    bool IsBoneCountSupported(int boneCount) const override { return IsSupported(boneCount); }
    static bool IsSupported(int boneCount);

private:
    DataBufferGLES* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
};

// Three textures used in turn: the next update writes one the GPU is not reading.
class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod();
    ~TextureTFMethod() override;
    float* MapBoneBuffer(int floatCount) override;
    void UnmapBoneBuffer() override;
    void BindForRendering(GLint location) override;
    void DoneRendering() override;
    bool IsBoneCountSupported(int boneCount) const override;
    int GetCurrentTexture() const { return m_Current; }

private:
    std::vector<float> m_Data;
    GLuint m_Textures[3] = {};
    int m_Current = 0;
    int m_Bones = 0;
    int m_Allocated[3] = {};
};

// The device's pose buffer: the bone count (rounded up to a multiple of 8, so small changes keep
// their program) and the method, chosen at the first update and kept while it suits the count.
class TransformFeedbackSkinPoseBuffer : public GPUSkinPoseBuffer
{
public:
    TransformFeedbackSkinPoseBuffer() = default;
    ~TransformFeedbackSkinPoseBuffer() override;
    void Update(const Matrix4x4f* matrices, int boneCount);
    TFMethod* GetMethod() const { return m_Method; }

private:
    TFMethod* m_Method = nullptr;
};

namespace TransformFeedbackSkinning
{
// Channel-mask bits of the vertex data skinned.
constexpr uint32_t kChannelVertexBit = 1u << 0, kChannelNormalBit = 1u << 1, kChannelTangentBit = 1u << 7;

// The cache key of a program: channels, bones per vertex, method and rounded bone count.
uint64_t ProgramKey(uint32_t channelMask, int bonesPerVertex, TFMethod::Kind kind, int boneCount);
// The shader texts (`es`: an OpenGL ES level; desktop otherwise).
std::string VertexShaderText(bool es, int boneCount, int bonesPerVertex, TFMethod::Kind kind, uint32_t channelMask);
std::string FragmentShaderText(bool es);
// Bytes one skinned vertex takes in the destination: position, then normal and tangent if asked.
int OutputStride(uint32_t channelMask);

// Queues the skinning of one mesh (its program found or built first) and, with `runNow`, runs
// every queued operation, grouped by program. A mesh whose program cannot be built is reported
// and dropped; the queue still runs.
void SkinMesh(const VertexStreamSource& source, GfxBuffer* skinBuffer, TransformFeedbackSkinPoseBuffer* pose, GfxBuffer* destination,
              int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow);
// Deletes the shared fragment shader and every cached program; the next skinning builds again.
void CleanupTransformFeedbackShaders();
size_t GetCachedProgramCount();
size_t GetQueuedCount();
}
