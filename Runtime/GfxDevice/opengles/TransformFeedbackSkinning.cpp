/*
 * Skins meshes on the GPU: each mesh is drawn as points with rasterisation off, and the outputs of
 * the vertex shader are captured into the destination buffer. A pose buffer takes the bone
 * matrices and picks one of three ways to hand them to the shader: a uniform array, a uniform
 * buffer or a texture. SkinMesh finds or builds the program for the mesh's channels, bones per
 * vertex, method and bone count, and queues the mesh under it; a call with runNow set draws the
 * whole queue. Queued meshes hold plain pointers, so poses and buffers must live until that run.
 * Programs, remembered failures and the queue are static and are dropped by
 * CleanupTransformFeedbackShaders.
 */
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

namespace
{
// Plain GL names, copied into queued operations. The copy in the cache is the one the cleanup
// deletes from.
struct TFShader
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint bones = -1;  // uniform location, or block index for the uniform-buffer kind
};

// Nothing here is owned. The shader is fixed when the mesh is queued but the method is fetched
// from the pose at the run, so the pose must keep its kind of method and its rounded bone count in
// between.
struct DeferredSkinningOperation
{
    VertexStreamSource source;
    TFShader shader;
    GfxBuffer* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    GfxBuffer* skinBuffer;
    int vertexCount;
    int bonesPerVertex;
    uint32_t channelMask;
};

std::map<uint64_t, TFShader>& Shaders()
{
    static std::map<uint64_t, TFShader> shaders;
    return shaders;
}
// Shared by every program and built with the first one; 0 means not built yet.
GLuint s_FragmentShader = 0;
// CheckShader and CheckProgram delete what failed. A generated text that failed once fails again:
// its key (or the shared fragment shader) is not built again until the shaders are dropped.
bool s_FragmentShaderFailed = false;
std::set<uint64_t>& FailedKeys()
{
    static std::set<uint64_t> failed;
    return failed;
}
// Keyed by program, so meshes of one program run together; equal keys keep their order.
std::multimap<GLuint, DeferredSkinningOperation>& Queue()
{
    static std::multimap<GLuint, DeferredSkinningOperation> queue;
    return queue;
}

bool IsESLevel()
{
    return IsGfxLevelES(GetGraphicsCaps().gles.featureLevel);
}

// Weights come first, then indices, 4 bytes each: 2 bones take 8 + 8 = 16 and 4 bones take 16 + 16
// = 32. A single bone has an index and no weight.
int SkinStride(int bonesPerVertex)
{
    switch (bonesPerVertex)
    {
    case 1: return 4;
    case 2: return 16;
    case 4: return 32;
    default: return 1;
    }
}

// Writes to out only after a successful link. On false the caller gets no program, though the
// shared fragment shader may have been built and is kept for the next one.
bool BuildShader(uint32_t channelMask, int bonesPerVertex, TFMethod::Kind kind, int boneCount, TFShader& out)
{
    ApiGLES& api = *gGL;
    const bool es = IsESLevel();
    if (s_FragmentShaderFailed)
        return false;
    if (s_FragmentShader == 0)
    {
        const std::string text = TransformFeedbackSkinning::FragmentShaderText(es);
        GLuint shader = api.CreateShader(gl::kFragmentShaderStage, text.c_str());
        if (!api.CheckShader(shader, text.c_str(), gl::kFragmentShaderStage))
        {
            printf_console("ERROR: Unable to compile Transform Feedback fragment shader!\n");
            s_FragmentShaderFailed = true;
            return false;
        }
        s_FragmentShader = shader;
    }
    const std::string text = TransformFeedbackSkinning::VertexShaderText(es, boneCount, bonesPerVertex, kind, channelMask);
    GLuint vertex = api.CreateShader(gl::kVertexShaderStage, text.c_str());
    if (!api.CheckShader(vertex, text.c_str(), gl::kVertexShaderStage))
    {
        printf_console("ERROR: Unable to compile Transform Feedback vertex shader!\n");
        return false;
    }
    GLuint program = api.CreateGraphicsProgram(vertex, 0, 0, 0, s_FragmentShader);
    // The order of these names is the order in the destination: with GL_INTERLEAVED_ATTRIBS the
    // outputs are packed without gaps. Position and tangent without a normal puts the tangent at
    // byte 12. OutputStride has to agree with this.
    const char* names[3];
    int count = 0;
    if (channelMask & TransformFeedbackSkinning::kChannelVertexBit)
        names[count++] = "out_pos";
    if (channelMask & TransformFeedbackSkinning::kChannelNormalBit)
        names[count++] = "out_normal";
    if (channelMask & TransformFeedbackSkinning::kChannelTangentBit)
        names[count++] = "out_tangent";
    // The list of captured outputs takes effect at the next link, so it must be set before
    // LinkProgram.
    api.glTransformFeedbackVaryings(program, count, names, GL_INTERLEAVED_ATTRIBS);
    api.LinkProgram(program);
    if (!api.CheckProgram(program))
    {
        printf_console("ERROR: Unable to link Transform Feedback shader!\n");
        // The check deletes the program only; the vertex shader compiled well and would be left
        // behind.
        api.DeleteShader(vertex);
        return false;
    }
    out.program = program;
    out.vertexShader = vertex;
    switch (kind)
    {
    case TFMethod::kUniformBuffer:
        // For this kind the field holds a block index. The block is tied to binding point 0, where
        // BindForRendering puts the buffer.
        out.bones = static_cast<GLint>(api.glGetUniformBlockIndex(program, "MtxBlock"));
        api.glUniformBlockBinding(program, static_cast<GLuint>(out.bones), 0);
        break;
    case TFMethod::kTexture:
        out.bones = api.glGetUniformLocation(program, "bones");
        // glUniform1i writes to the program in use, so the program is selected first. The sampler
        // keeps unit 0 from then on and need not be set again for each draw.
        gles::UseGLSLProgram(*g_DeviceStateGLES, program, false, 0);
        api.glUniform1i(out.bones, 0);
        break;
    default:
        out.bones = api.glGetUniformLocation(program, "bones");
        break;
    }
    return true;
}

void RunOperation(const DeferredSkinningOperation& op)
{
    ApiGLES& api = *gGL;
    using namespace TransformFeedbackSkinning;
    DrawBufferGLES* destination = static_cast<DrawBufferGLES*>(op.destination);
    // Room for all captured vertices, for example 4 * 24 = 96 bytes with position and normal. The
    // data buffer is fetched only after this call, since the call may be what creates it.
    destination->EnsureBuffer(static_cast<size_t>(op.vertexCount) * static_cast<size_t>(OutputStride(op.channelMask)));
    DataBufferGLES* data = destination->GetDataBuffer();
    api.BindTransformFeedbackBuffer(0, data ? data->GetBuffer() : 0);
    // Must come before BindForRendering: the uniform array is uploaded to the program in use.
    gles::UseGLSLProgram(*g_DeviceStateGLES, op.shader.program, false, 0);
    TFMethod* method = op.pose->GetMethod();
    method->BindForRendering(op.shader.bones);

    const bool normal = (op.channelMask & kChannelNormalBit) != 0, tangent = (op.channelMask & kChannelTangentBit) != 0;
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    if (normal)
        channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    if (tangent)
        channels.Bind(kShaderChannelTangent, VertexComponent(4));
    // Channel 4 carries the bone indices and channel 5 the weights. With one bone per vertex the
    // shader has no weights input, so channel 5 stays unbound.
    channels.Bind(ShaderChannel(4), VertexComponent(5));
    if (op.bonesPerVertex >= 2)
        channels.Bind(ShaderChannel(5), VertexComponent(6));

    // Stream 0 is the mesh, packed as position, normal, tangent; without a normal the tangent
    // moves from byte 24 to 12. Stream 1 is the skin data.
    VertexChannelsInfo info = {};
    info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    if (normal)
        info.channels[kShaderChannelNormal] = ChannelInfo{0, 12, kChannelFormatFloat, 3};
    if (tangent)
        info.channels[kShaderChannelTangent] = ChannelInfo{0, static_cast<uint8_t>(normal ? 24 : 12), kChannelFormatFloat, 4};
    // The indices follow the weights: after 16 bytes for 4 bones, after 8 for 2, and at the start
    // for a single bone.
    const uint8_t indexOffset = op.bonesPerVertex == 4 ? 16 : (op.bonesPerVertex == 2 ? 8 : 0);
    const uint8_t indexDimension = op.bonesPerVertex == 4 ? 4 : (op.bonesPerVertex == 2 ? 2 : 1);
    info.channels[4] = ChannelInfo{1, indexOffset, kChannelFormatUInt32, indexDimension};
    if (op.bonesPerVertex >= 2)
        info.channels[5] = ChannelInfo{1, 0, kChannelFormatFloat, static_cast<uint8_t>(op.bonesPerVertex == 4 ? 4 : 2)};
    const VertexDeclarationGLES declaration(info);
    const VertexStreamSource streams[2] = {op.source, VertexStreamSource{op.skinBuffer, static_cast<uint32_t>(SkinStride(op.bonesPerVertex))}};
    SetVertexStateGLES(channels, declaration, streams, 0, 2, 0);

    // As points, each source vertex gives exactly one captured vertex, in the same order. Indexed
    // triangles would write shared vertices more than once.
    api.DrawCapture(kPrimitivePoints, op.vertexCount);
    method->DoneRendering();
    if (data)
        data->RecordUpdate();
}

// Rasterisation is switched off once around the whole queue. The queue is sorted by program, so
// meshes of one program follow each other.
void RunQueue()
{
    ApiGLES& api = *gGL;
    api.Enable(gl::kRasterizerDiscard);
    for (const auto& entry : Queue())
        RunOperation(entry.second);
    Queue().clear();
    api.Disable(gl::kRasterizerDiscard);
    if (GetGraphicsCaps().gles.maxUniformBufferBindings > 0)
        api.BindUniformBuffer(0, 0);
    // Unbinds the last destination, so it is no longer a capture target when later draws read from
    // it.
    api.BindTransformFeedbackBuffer(0, 0);
}
} // namespace

// ---- methods ----

int UniformTFMethod::GetMaxBones()
{
    // Four components make a vec4, 10 vec4 are held back for other use, and a bone takes 3. With
    // 1024 components: (256 - 10) / 3 = 82; with 40 it is 0.
    return (GetGraphicsCaps().gles.maxVertexUniforms / 4 - 10) / 3;
}

// Resizes only when the count changes. Floats that were already there keep their values and only
// added ones start at zero.
float* UniformTFMethod::MapBoneBuffer(int floatCount)
{
    if (m_Data.size() != static_cast<size_t>(floatCount))
        m_Data.resize(static_cast<size_t>(floatCount), 0.0f);
    return m_Data.data();
}

void UniformTFMethod::BindForRendering(GLint location)
{
    // The count is in vec4: 8 bones are 96 floats, so 24, which equals the max_bone_count*3 of the
    // shader's array.
    gGL->glUniform4fv(location, static_cast<GLsizei>(m_Data.size() / 4), m_Data.data());
}

bool UniformTFMethod::IsBoneCountSupported(int boneCount) const
{
    // Strictly less, as in Update, so a kept method and a newly chosen one follow the same limit:
    // with 82, a count of 80 passes and 88 does not.
    return static_cast<unsigned>(boneCount) < static_cast<unsigned>(GetMaxBones());
}

UniformBufferTFMethod::~UniformBufferTFMethod()
{
    if (m_Buffer)
        m_Buffer->Release();
}

bool UniformBufferTFMethod::IsSupported(int boneCount)
{
    const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    // A bone is 3 rows of 16 bytes, so 48. A block of 16384 bytes holds 341 bones.
    return gles.useUniformBuffers && static_cast<unsigned>(gles.maxUniformBlockSize) / 48u >= static_cast<unsigned>(boneCount);
}

// Every update gives back the old buffer and acquires another instead of writing into the one in
// hand. Both pointers are cleared before the early return, so a pose without bones binds buffer 0
// and has nothing to unmap.
float* UniformBufferTFMethod::MapBoneBuffer(int floatCount)
{
    if (m_Buffer)
        m_Buffer->Release();
    m_Buffer = nullptr;
    m_Mapped = nullptr;
    if (floatCount <= 0)
        return nullptr;  // no bones: nothing to map (GL refuses an empty range)
    const int size = floatCount * 4;
    m_Buffer = GetBufferManagerGLES()->AcquireBuffer(size, DataBufferGLES::kUniform, false);
    // Invalidating gives up the old contents, so floats the caller does not write are undefined:
    // with 17 bones, those of the padding bones 17 to 23.
    m_Mapped = static_cast<float*>(m_Buffer->Map(0, size, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
    return m_Mapped;
}

void UniformBufferTFMethod::UnmapBoneBuffer()
{
    if (!m_Mapped)
        return;
    m_Buffer->Unmap();
    m_Buffer->RecordUpdate();
    m_Mapped = nullptr;
}

void UniformBufferTFMethod::BindForRendering(GLint)
{
    // The location is not needed, because the program's block was tied to binding point 0 when it
    // was built.
    gGL->BindUniformBuffer(0, m_Buffer ? m_Buffer->GetBuffer() : 0);
}

void UniformBufferTFMethod::DoneRendering()
{
    if (m_Buffer)
        m_Buffer->RecordRender();
}

TextureTFMethod::TextureTFMethod() : TFMethod(kTexture)
{
    // Makes names only. Storage waits for UnmapBoneBuffer, when the bone count is known.
    gGL->glGenTextures(3, m_Textures);
}

TextureTFMethod::~TextureTFMethod()
{
    for (GLuint& texture : m_Textures)
        gGL->DeleteTexture(texture);
}

float* TextureTFMethod::MapBoneBuffer(int floatCount)
{
    // 12 floats a bone, so 96 floats are 8 rows of the texture. The vector below only grows, and
    // m_Bones says how much of it is in use.
    m_Bones = floatCount / 12;
    if (m_Data.size() < static_cast<size_t>(floatCount))
        m_Data.resize(static_cast<size_t>(floatCount), 0.0f);
    return m_Data.data();
}

void TextureTFMethod::UnmapBoneBuffer()
{
    if (m_Bones <= 0)
        return;  // no bones: no texture of height 0
    ApiGLES& api = *gGL;
    // A reference, so the name of a texture made anew goes back into the array.
    GLuint& texture = m_Textures[m_Current];
    if (m_Allocated[m_Current] < m_Bones)
    {
        api.DeleteTexture(texture);
        texture = api.CreateTexture(kTexDim2D, gl::kGLFormatRGBA32F, 1, 3, m_Bones, 1);
        m_Allocated[m_Current] = m_Bones;
    }
    api.BindTexture(texture, kTexDim2D);
    // One row of the texture is one bone, and its three RGBA texels are the three rows of the
    // matrix.
    api.TextureImage(kTexDim2D, -1, gl::kGLFormatRGBA32F, 0, 3, m_Bones, 1, 0, m_Data.data());
}

void TextureTFMethod::BindForRendering(GLint)
{
    // Unit 0 is the one the sampler was set to when the program was built.
    gGL->ActiveTextureUnit(0);
    gGL->BindTexture(m_Textures[m_Current], kTexDim2D);
}

void TextureTFMethod::DoneRendering()
{
    gGL->BindTexture(0, kTexDim2D);
    m_Current = (m_Current + 1) % 3;
}

bool TextureTFMethod::IsBoneCountSupported(int boneCount) const
{
    // Each bone takes one row, so the limit on the texture's height is the limit on bones.
    return GetGraphicsCaps().maxTextureSize >= boneCount;
}

// ---- pose buffer ----

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    // The method frees its GL objects here, so a pose has to be deleted while GL is still up.
    delete m_Method;
}

// Rounds the count up to a multiple of 8, so 17 becomes 24 and poses of similar size share a
// program. A negative count becomes 0. The current method stays as long as it can hold the new
// count, even when the pose shrinks enough for an earlier choice.
void TransformFeedbackSkinPoseBuffer::Update(const Matrix4x4f* matrices, int boneCount)
{
    const int n = std::max(boneCount, 0);
    const int c = (n + 7) & ~7;
    // Compares with the old count, so this must stay above the assignment to m_BoneCount.
    if (c != m_BoneCount && m_Method && !m_Method->IsBoneCountSupported(c))
    {
        delete m_Method;
        m_Method = nullptr;
    }
    m_BoneCount = c;
    if (!m_Method)
    {
        // Tried in order: uniform array, uniform buffer, texture. With a budget of 82, a pose of
        // 80 bones gets the array and one of 88 moves on.
        if (c < UniformTFMethod::GetMaxBones())
            m_Method = new UniformTFMethod();
        else if (UniformBufferTFMethod::IsSupported(c))
            m_Method = new UniformBufferTFMethod();
        else
            m_Method = new TextureTFMethod();
    }
    float* out = m_Method->MapBoneBuffer(c * 12);
    // Without matrices only the method and the size are settled. The mapping itself is null when
    // the uniform buffer has no bones.
    if (out && matrices)
    {
        // Three rows of four floats; the shader adds the last row itself. In a translation by 16
        // at bone 16, the 16 lands at 16 * 12 + 0 * 4 + 3 = 195.
        for (int i = 0; i < std::min(c, n); ++i)
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 4; ++column)
                    out[i * 12 + row * 4 + column] = matrices[i].Get(row, column);
    }
    m_Method->UnmapBoneBuffer();
}

// ---- shaders and the queue ----

namespace TransformFeedbackSkinning
{
uint64_t ProgramKey(uint32_t channelMask, int bonesPerVertex, TFMethod::Kind kind, int boneCount)
{
    // Each value has its own bits: the mask below 16, bones per vertex from 16, the method from
    // 19, the bone count from 25. Keys stay distinct while the mask fits in 16 bits and bones per
    // vertex in 3. The casts come before the shifts because 128 << 25 is already 2^32.
    return uint64_t(channelMask) + (uint64_t(uint32_t(bonesPerVertex)) << 16) + (uint64_t(uint32_t(kind)) << 19) +
           (uint64_t(uint32_t(boneCount)) << 25);
}

int OutputStride(uint32_t channelMask)
{
    // Position is counted whatever the mask says. With normal 24, with tangent 28, with both 40.
    return 12 + ((channelMask & kChannelNormalBit) ? 12 : 0) + ((channelMask & kChannelTangentBit) ? 16 : 0);
}

// The colour is never seen, since rasterisation is off during the capture. ES has no default float
// precision in fragment shaders, so that line is needed there.
std::string FragmentShaderText(bool es)
{
    std::string text = std::string("#version ") + (es ? "300 es" : "150") + "\n\n";
    if (es)
        text += "precision lowp float;\n";
    text += "out vec4 outcol;\n";
    text += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return text;
}

// The text depends on nothing but the arguments. Apart from es they are the parts of ProgramKey,
// so a new option that changes the text must go into the key too.
std::string VertexShaderText(bool es, int boneCount, int bonesPerVertex, TFMethod::Kind kind, uint32_t channelMask)
{
    const bool normal = (channelMask & kChannelNormalBit) != 0, tangent = (channelMask & kChannelTangentBit) != 0;
    const char* precision = es ? " highp " : " ";
    std::string t = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    // GLSL 1.50 has no layout locations for inputs by itself, and an #extension line must stand
    // before the first declaration.
    if (!es)
        t += "#extension GL_ARB_explicit_attrib_location : enable\n";
    // Texture rows are read at their centres: with 8 bones, bone 3 is at 3 * 0.125 + 0.0625 =
    // 0.4375.
    t += "const int max_bone_count = " + std::to_string(boneCount) + ";\nconst" + precision +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=0) in vec3 in_vertex;\n";
    if (normal)
        t += "layout(location=2) in vec3 in_normal;\n";
    if (tangent)
        t += "layout(location=3) in vec4 in_tangent;\n";
    if (bonesPerVertex == 2)
        t += "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n";
    else if (bonesPerVertex == 4)
        t += "layout(location=4) in ivec4 in_boneIndices;\nlayout(location=5) in vec4  in_boneWeights;\n";
    else
        t += "layout(location=4) in int in_boneIndices;\n";
    t += "out vec3 out_pos;\n";
    if (normal)
        t += "out vec3 out_normal;\n";
    if (tangent)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    // BuildShader looks these up as "MtxBlock" and "bones", so the names must change in both
    // places.
    switch (kind)
    {
    case TFMethod::kUniformBuffer: t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n"; break;
    case TFMethod::kTexture: t += "uniform sampler2D bones;\n"; break;
    default: t += "uniform vec4 bones[max_bone_count*3];\n"; break;
    }
    // The mat4 constructor takes columns but is given the rows of the bone, so the result is
    // transposed. That is why vectors stand on the left of the product further down.
    t += "#define GET_MATRIX(idx) ";
    switch (kind)
    {
    case TFMethod::kUniformBuffer:
        t += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
        break;
    case TFMethod::kTexture:
        t += "mat4(";
        // 0.166, 0.5 and 0.833 are the centres of the three texels in a row.
        t += "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        t += "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), ";
        t += "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
        break;
    default: t += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]"; break;
    }
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bonesPerVertex == 2 || bonesPerVertex == 4)
    {
        // Weights are used as they come and the result is not divided by w, so they should add up
        // to 1. Later bones with weight 0 are skipped.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n";
        t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bonesPerVertex == 4)
        {
            t += "\tif(in_boneWeights[2] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    // A vector on the left is dotted with each column, here a row of the bone: (1,0,0,16) with
    // (x,y,z,1) gives x + 16.
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // w = 0 leaves the translation out. The blend can change the length, hence the normalise.
    if (normal)
        t += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangent)
        t += "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

// A mesh with a null argument or no vertices is passed over without a message. runNow still counts
// for it, so a bad last mesh does not leave the rest of its batch waiting.
void SkinMesh(const VertexStreamSource& source, GfxBuffer* skinBuffer, TransformFeedbackSkinPoseBuffer* pose, GfxBuffer* destination,
              int vertexCount, int bonesPerVertex, uint32_t channelMask, bool runNow)
{
    TFMethod* method = pose ? pose->GetMethod() : nullptr;
    if (method && destination && source.buffer && skinBuffer && vertexCount > 0)
    {
        const uint64_t key = ProgramKey(channelMask, bonesPerVertex, method->GetKind(), pose->GetBoneCount());
        auto found = Shaders().find(key);
        // A key that failed is not built again until the cleanup, which keeps a broken shader from
        // being compiled and reported for every mesh.
        if (found == Shaders().end() && FailedKeys().count(key) == 0)
        {
            TFShader shader;
            if (BuildShader(channelMask, bonesPerVertex, method->GetKind(), pose->GetBoneCount(), shader))
                found = Shaders().emplace(key, shader).first;
            else
                FailedKeys().insert(key);
        }
        // A mesh without a program has nothing to run: it is not queued.
        if (found != Shaders().end())
            Queue().emplace(found->second.program, DeferredSkinningOperation{source, found->second, destination, pose, skinBuffer,
                                                                             vertexCount, bonesPerVertex, channelMask});
    }
    if (runNow && !Queue().empty())
        RunQueue();
}

// Meshes still queued are dropped unskinned, because they hold names of programs deleted here.
// Without a GL table the names are only forgotten.
void CleanupTransformFeedbackShaders()
{
    ApiGLES* api = gGL;
    Queue().clear();
    if (api)
    {
        api->DeleteShader(s_FragmentShader);
        for (auto& entry : Shaders())
        {
            api->DeleteProgram(entry.second.program);
            api->DeleteShader(entry.second.vertexShader);
        }
    }
    s_FragmentShader = 0;
    s_FragmentShaderFailed = false;
    Shaders().clear();
    FailedKeys().clear();
}

size_t GetCachedProgramCount()
{
    return Shaders().size();
}

size_t GetQueuedCount()
{
    return Queue().size();
}
} // namespace TransformFeedbackSkinning

// ---- the device's entry points ----

GPUSkinPoseBuffer* GfxDeviceGLES::CreateGPUSkinPoseBuffer()
{
    // Null tells the caller there is no GPU skinning here. The update and skinning calls below
    // accept a null pose and do nothing with it.
    return GetGraphicsCaps().hasTransformFeedback ? new TransformFeedbackSkinPoseBuffer() : nullptr;
}

void GfxDeviceGLES::DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    // A pose that a queued mesh still points to must not be deleted before the queue has run.
    delete buffer;
}

void GfxDeviceGLES::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* matrices, int boneCount)
{
    if (buffer)
        static_cast<TransformFeedbackSkinPoseBuffer*>(buffer)->Update(matrices, boneCount);
}

void GfxDeviceGLES::SkinOnGPU(const VertexStreamSource& source, GfxBuffer* skinBuffer, GPUSkinPoseBuffer* pose, GfxBuffer* destination,
                              int vertexCount, int bonesPerVertex, uint32_t channelMask, bool lastOfBatch)
{
    // Nothing is drawn until a call passes lastOfBatch as true, so each batch has to end with one.
    TransformFeedbackSkinning::SkinMesh(source, skinBuffer, static_cast<TransformFeedbackSkinPoseBuffer*>(pose), destination,
                                        vertexCount, bonesPerVertex, channelMask, lastOfBatch);
}
