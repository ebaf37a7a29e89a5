/*
 * Checks skinning by transform feedback from two sides. The first fixture runs the device on a
 * recording GL, so its tests can look at which method a pose picks, the shader text, and the
 * number and order of GL calls, without a context. The second runs on a real headless context and
 * compares the captured vertices with a blend computed on the CPU. Both go through the device's
 * entry points: a pose is created and updated, buffers are made, and SkinOnGPU queues a mesh and
 * runs the queue when its last argument is true. The program cache and queue are static, so the
 * recording fixture has to leave them empty for the next test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/Tests/Support/RecordingGL.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/GfxDevice/opengles/TransformFeedbackSkinning.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Math/Matrix4x4.h"

namespace tfs = TransformFeedbackSkinning;

namespace
{
constexpr uint32_t kPositionNormal = tfs::kChannelVertexBit | tfs::kChannelNormalBit;

// The offsets sit in column 3, so each of the first three rows ends in its own offset. Those three
// rows are what a pose copies for a bone.
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.Get(0, 3) = x;
    m.Get(1, 3) = y;
    m.Get(2, 3) = z;
    return m;
}

// The device at OpenGL ES 3.0 on the recording GL, with a vertex-uniform budget of 1024
// components (82 bones as a uniform array) and 16 KiB uniform blocks.
class TransformFeedbackRecordingTest : public ::testing::Test
{
protected:
    // The version answers and the lookup must be in place before Init, which asks GL through them.
    // The limits are overwritten after Init, so the tests rest on known numbers and not on what
    // the recorder answers for them.
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        rec.SetString(GL_VERSION, "OpenGL ES 3.0 Recording");
        rec.SetInteger(GL_MAJOR_VERSION, 3);
        rec.SetInteger(GL_MINOR_VERSION, 0);
        gles::SetProcAddressLookup(&RecordingGL::Lookup);
        ScopedLogCapture quiet;
        device.reset(new GfxDeviceGLES());
        ASSERT_TRUE(device->Init(kGfxLevelES3));
        SetGfxDevice(device.get());
        GraphicsCaps& caps = GetGraphicsCaps();
        ASSERT_TRUE(caps.hasTransformFeedback);
        // 1024 components are 256 vec4; less 10 and divided by 3 rows a bone, that leaves 82
        // bones. The block size below holds 16384 / 48 = 341 bones.
        caps.gles.maxVertexUniforms = 1024;
        caps.gles.useUniformBuffers = true;
        caps.gles.maxUniformBlockSize = 16384;
        caps.maxTextureSize = 4096;
        // Drops the calls made by Init, so the counts in a test start from zero.
        rec.ClearCalls();
    }
    // Poses and buffers go first, while the device and its GL table still exist, because their
    // destructors release GL objects. The lookup is taken away only after the device is gone.
    void TearDown() override
    {
        for (GPUSkinPoseBuffer* pose : poses)
            device->DeleteGPUSkinPoseBuffer(pose);
        for (GfxBuffer* buffer : buffers)
            device->DeleteBuffer(buffer);
        SetGfxDevice(nullptr);
        device.reset();
        // The cache outlives the device, so a program left here would be found by the next test
        // under the same key, with a name from a GL that no longer exists.
        EXPECT_EQ(0u, tfs::GetCachedProgramCount());  // the device's destruction deletes them
        gles::SetProcAddressLookup(nullptr);
        GetGraphicsCaps().Reset();
    }

    // Bone i is a move by i along x, so a test can tell from a float which bone it belongs to. The
    // pose is kept in the list and deleted by TearDown.
    TransformFeedbackSkinPoseBuffer* Pose(int bones)
    {
        GPUSkinPoseBuffer* pose = device->CreateGPUSkinPoseBuffer();
        poses.push_back(pose);
        std::vector<Matrix4x4f> matrices(static_cast<size_t>(bones));
        for (int i = 0; i < bones; ++i)
            matrices[static_cast<size_t>(i)] = Translation(float(i), 0, 0);
        device->UpdateSkinPoseBuffer(pose, matrices.data(), bones);
        return static_cast<TransformFeedbackSkinPoseBuffer*>(pose);
    }
    // A stream-out buffer gets a size but no data, since the capture fills it. The others are
    // filled with zeros, which is enough because the recorder draws nothing.
    GfxBuffer* Buffer(GfxBufferMode mode, size_t size)
    {
        GfxBuffer* buffer = device->CreateVertexBuffer();
        std::vector<uint8_t> zeros(size);
        device->UpdateBuffer(buffer, mode, kGfxBufferLabelDefault, size, mode == kGfxBufferModeStreamOut ? nullptr : zeros.data(), 0);
        buffers.push_back(buffer);
        return buffer;
    }
    // Skins four vertices. The 40-byte source stride has room for position, normal and tangent (12
    // + 12 + 16), and 32 bytes a vertex is the skin size for 4 bones, so the same buffers also
    // cover 1 and 2 bones. With run false the mesh only joins the queue.
    void Skin(TransformFeedbackSkinPoseBuffer* pose, GfxBuffer* destination, uint32_t mask, int bonesPerVertex, bool run)
    {
        const VertexStreamSource source{Buffer(kGfxBufferModeImmutable, 4 * 40), 40};
        device->SkinOnGPU(source, Buffer(kGfxBufferModeImmutable, 4 * 32), pose, destination, 4, bonesPerVertex, mask, run);
    }
    // Keeps the calls in the order they were logged across several names, which is what the tests
    // of ordering need. Names are compared whole, so "glEnable" does not pick up
    // glEnableVertexAttribArray.
    std::vector<std::string> Names(std::initializer_list<const char*> wanted) const
    {
        std::vector<std::string> out;
        for (const RecordingGL::Call& c : rec.GetCalls())
            for (const char* w : wanted)
                if (c.name == w)
                    out.push_back(c.name + " " + c.args);
        return out;
    }

    // Declared before the device and so destroyed after it: GL calls made while the device goes
    // away still find a current recorder.
    RecordingGL rec;
    std::unique_ptr<GfxDeviceGLES> device;
    std::vector<GPUSkinPoseBuffer*> poses;
    std::vector<GfxBuffer*> buffers;
};

TEST_F(TransformFeedbackRecordingTest, BoneCountsRoundUpToEightAndOnlyTheGivenMatricesAreWritten)
{
    TransformFeedbackSkinPoseBuffer* pose = Pose(17);
    // (17 + 7) & ~7 = 24.
    EXPECT_EQ(24, pose->GetBoneCount());
    ASSERT_NE(nullptr, pose->GetMethod());
    ASSERT_EQ(TFMethod::kUniform, pose->GetMethod()->GetKind());
    // The size equals the one Update asked for, so the vector is not resized and the pointer shows
    // what Update wrote.
    const float* bones = pose->GetMethod()->MapBoneBuffer(24 * 12);  // the same floats again
    // Bone 16: the first three rows of a translation by 16, row by row.
    const float expected[12] = {1, 0, 0, 16, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], bones[16 * 12 + i]) << i;
    // Bones 17 to 23 are padding: the new vector started at zero and Update had no matrices for
    // them.
    for (int i = 17 * 12; i < 24 * 12; ++i)
        ASSERT_EQ(0.0f, bones[i]) << i;
    // The array in the shader has the rounded size too, so poses of 17 to 24 bones share one
    // program.
    EXPECT_NE(std::string::npos,
              tfs::VertexShaderText(true, pose->GetBoneCount(), 1, TFMethod::kUniform, tfs::kChannelVertexBit).find("const int max_bone_count = 24;\n"));
}

TEST_F(TransformFeedbackRecordingTest, TheMethodFollowsTheBudgetAndChangesOnlyWhenTheCountOutgrowsIt)
{
    EXPECT_EQ(82, UniformTFMethod::GetMaxBones());
    TransformFeedbackSkinPoseBuffer* pose = Pose(80);
    EXPECT_EQ(TFMethod::kUniform, pose->GetMethod()->GetKind());
    const TFMethod* first = pose->GetMethod();
    // 75 rounds up to 80, the count the pose already has, so the method is not questioned. The
    // null matrices change nothing but the size.
    device->UpdateSkinPoseBuffer(pose, nullptr, 75);  // 80 again
    EXPECT_EQ(first, pose->GetMethod());
    // 88 is past the 82 bones of the uniform array, so that method is deleted. A block of 16384
    // bytes holds 341 bones and takes over.
    device->UpdateSkinPoseBuffer(pose, nullptr, 88);
    EXPECT_EQ(TFMethod::kUniformBuffer, pose->GetMethod()->GetKind());
    // Smaller again: the uniform buffer still serves, so it stays.
    device->UpdateSkinPoseBuffer(pose, nullptr, 8);
    EXPECT_EQ(TFMethod::kUniformBuffer, pose->GetMethod()->GetKind());

    GetGraphicsCaps().gles.useUniformBuffers = false;
    EXPECT_EQ(TFMethod::kTexture, Pose(88)->GetMethod()->GetKind());
    GetGraphicsCaps().gles.useUniformBuffers = true;
    // One byte short: 4223 / 48 = 87, which is less than 88, so the uniform buffer is refused and
    // the texture is left.
    GetGraphicsCaps().gles.maxUniformBlockSize = 88 * 48 - 1;
    EXPECT_EQ(TFMethod::kTexture, Pose(88)->GetMethod()->GetKind());

    // A budget too small for any uniform array, and no bones at all: nothing is mapped or made.
    GetGraphicsCaps().gles.maxVertexUniforms = 40;
    rec.ClearCalls();
    // With 40 components the array holds (40 / 4 - 10) / 3 = 0 bones. The test for it is 0 < 0, so
    // even an empty pose moves on to the uniform buffer.
    EXPECT_EQ(TFMethod::kUniformBuffer, Pose(0)->GetMethod()->GetKind());
    GetGraphicsCaps().gles.useUniformBuffers = false;
    // The texture method generates its names in the constructor, but it returns before making or
    // filling a texture when there are no bones.
    EXPECT_EQ(TFMethod::kTexture, Pose(0)->GetMethod()->GetKind());
    EXPECT_TRUE(rec.CallsNamed("glMapBufferRange").empty());
    EXPECT_TRUE(rec.CallsNamed("glTexStorage2D").empty());
    EXPECT_TRUE(rec.CallsNamed("glTexImage2D").empty());

    GetGraphicsCaps().hasTransformFeedback = false;
    EXPECT_EQ(nullptr, device->CreateGPUSkinPoseBuffer());
}

// Each case names pieces the text must contain and pieces it must not. Between them the cases
// cover both GLSL dialects, 1, 2 and 4 bones per vertex, the three ways of passing bones, and
// masks with and without normal and tangent.
TEST_F(TransformFeedbackRecordingTest, ShaderTextsFollowTheChannelsBonesAndMethod)
{
    EXPECT_EQ("#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n",
              tfs::FragmentShaderText(true));
    EXPECT_EQ("#version 150\n\nout vec4 outcol;\nvoid main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n", tfs::FragmentShaderText(false));
    struct Case
    {
        bool es;
        int bonesPerVertex;
        TFMethod::Kind kind;
        uint32_t mask;
        std::vector<const char*> present, absent;
    } cases[] = {
        {true, 1, TFMethod::kUniform, tfs::kChannelVertexBit,
         {"#version 300 es\n\nconst int max_bone_count = 8;\nconst highp float", "layout(location=4) in int in_boneIndices;\n",
          "uniform vec4 bones[max_bone_count*3];\n", " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n"},
         {"in_normal", "in_tangent", "in_boneWeights", "#extension"}},
        {true, 2, TFMethod::kUniformBuffer, kPositionNormal,
         {"layout(location=2) in vec3 in_normal;\n", "layout(location=4) in ivec2 in_boneIndices;\nlayout(location=5) in vec2  in_boneWeights;\n",
          "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n", "out vec3 out_normal;\n",
          "\tif(in_boneWeights[1] > 0.0)\n\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n "},
         {"in_boneIndices.z", "out_tangent"}},
        {false, 4, TFMethod::kTexture, tfs::kChannelVertexBit | tfs::kChannelTangentBit,
         {"#version 150\n\n#extension GL_ARB_explicit_attrib_location : enable\nconst int max_bone_count = 8;\nconst float",
          "layout(location=3) in vec4 in_tangent;\n", "uniform sampler2D bones;\n",
          "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) , vec4(0.0, 0.0, 0.0, 1.0))",
          "GET_MATRIX(in_boneIndices.w) * in_boneWeights[3]", "\tout_tangent = vec4( normalize("},
         {"highp", "in_normal"}},
    };
    for (const Case& c : cases)
    {
        const std::string text = tfs::VertexShaderText(c.es, 8, c.bonesPerVertex, c.kind, c.mask);
        for (const char* p : c.present)
            EXPECT_NE(std::string::npos, text.find(p)) << p << "\n" << text;
        for (const char* a : c.absent)
            EXPECT_EQ(std::string::npos, text.find(a)) << a;
        // Whatever channels were appended, main must still be closed at the very end.
        EXPECT_EQ("}\n", text.substr(text.size() - 2));
    }
    // The mask takes the low 16 bits, bones per vertex start at bit 16, the method at bit 19 and
    // the bone count at bit 25.
    EXPECT_EQ(0x83u + (4ull << 16) + (2ull << 19) + (24ull << 25), tfs::ProgramKey(0x83, 4, TFMethod::kTexture, 24));
    // 2^14 bones shifted by 25 give bit 39, which only a 64-bit shift can hold.
    EXPECT_EQ(1ull << 39, tfs::ProgramKey(0, 0, TFMethod::kUniform, 1 << 14));  // no 32-bit overflow
}

// Queues meshes with masks in the order A, B, A, B and expects them to run as two pairs, each pair
// on one program.
TEST_F(TransformFeedbackRecordingTest, MeshesOfOneProgramRunTogetherWithRasterisationOffOnce)
{
    TransformFeedbackSkinPoseBuffer* pose = Pose(8);
    GfxBuffer* a = Buffer(kGfxBufferModeStreamOut, 4 * 24);
    GfxBuffer* b = Buffer(kGfxBufferModeStreamOut, 4 * 12);
    GfxBuffer* c = Buffer(kGfxBufferModeStreamOut, 4 * 24);
    rec.ClearCalls();
    Skin(pose, a, kPositionNormal, 2, false);
    Skin(pose, b, tfs::kChannelVertexBit, 2, false);
    Skin(pose, c, kPositionNormal, 2, false);
    // Queueing builds the programs at once, one for each mask, but starts no capture.
    EXPECT_EQ(3u, tfs::GetQueuedCount());
    EXPECT_EQ(2u, tfs::GetCachedProgramCount());
    EXPECT_EQ(2u, rec.CallsNamed("glTransformFeedbackVaryings").size());  // one per program
    EXPECT_EQ(0u, rec.CallsNamed("glBeginTransformFeedback").size());
    // From here the log holds the run alone: the last mesh finds its program in the cache and
    // builds nothing.
    rec.ClearCalls();
    Skin(pose, b, tfs::kChannelVertexBit, 2, true);
    EXPECT_EQ(0u, tfs::GetQueuedCount());

    const std::vector<RecordingGL::Call> programs = rec.CallsNamed("glUseProgram");
    ASSERT_GE(programs.size(), 2u);
    const std::vector<std::string> sequence = Names({"glUseProgram", "glDrawArrays", "glEnable", "glDisable"});
    std::vector<std::string> draws;
    // Each draw is credited with the latest glUseProgram before it. This also works when the
    // second mesh of a pair does not select the program again.
    std::string current;
    for (const std::string& s : sequence)
    {
        if (s.rfind("glUseProgram", 0) == 0)
            current = s;
        else if (s.rfind("glDrawArrays", 0) == 0)
            draws.push_back(current);
    }
    // Four captures: the two of one program, then the two of the other (or the reverse).
    ASSERT_EQ(4u, draws.size());
    EXPECT_EQ(draws[0], draws[1]);
    EXPECT_EQ(draws[2], draws[3]);
    EXPECT_NE(draws[0], draws[2]);
    EXPECT_EQ(4u, rec.CallsNamed("glBeginTransformFeedback").size());
    // One pair for the whole queue, not one for each of the four meshes.
    EXPECT_EQ((std::vector<std::string>{"glEnable " + std::to_string(GL_RASTERIZER_DISCARD),
                                        "glDisable " + std::to_string(GL_RASTERIZER_DISCARD)}),
              Names({"glEnable", "glDisable"}));
    // Position and normal: 24 bytes a vertex.
    EXPECT_LE(4 * 24, static_cast<DrawBufferGLES*>(a)->GetDataBuffer()->GetSize());
    EXPECT_EQ(24, tfs::OutputStride(kPositionNormal));
    // The tangent has four floats: 12 + 12 + 16 = 40.
    EXPECT_EQ(40, tfs::OutputStride(kPositionNormal | tfs::kChannelTangentBit));
}

// A lost context took the programs with it: after the reload they are compiled again.
TEST_F(TransformFeedbackRecordingTest, ReloadingResourcesForgetsTheSkinningProgramsAndCompilesThemAgain)
{
    // With 8 bones the pose is a uniform array held in ordinary memory, so the same pose can be
    // used again after the reload.
    TransformFeedbackSkinPoseBuffer* pose = Pose(8);
    GfxBuffer* out = Buffer(kGfxBufferModeStreamOut, 4 * 24);
    Skin(pose, out, kPositionNormal, 2, true);
    ASSERT_EQ(1u, tfs::GetCachedProgramCount());
    // Taken after the first mesh, so the last check finds exactly one more link.
    const size_t linked = rec.Count("glLinkProgram");
    device->ReloadResources();
    EXPECT_EQ(0u, tfs::GetCachedProgramCount());
    Skin(pose, out, kPositionNormal, 2, true);
    EXPECT_EQ(1u, tfs::GetCachedProgramCount());
    EXPECT_EQ(linked + 1, rec.Count("glLinkProgram"));
}

TEST_F(TransformFeedbackRecordingTest, AProgramThatFailsIsReportedAndItsMeshNeitherQueuedNorRun)
{
    TransformFeedbackSkinPoseBuffer* pose = Pose(8);
    GfxBuffer* out = Buffer(kGfxBufferModeStreamOut, 4 * 12);
    {
        ScopedLogCapture log;
        // Both stages would fail now. The fragment shader is compiled first, so its message is the
        // one that appears.
        rec.SetCompileStatus(0);
        Skin(pose, out, tfs::kChannelVertexBit, 1, true);
        EXPECT_TRUE(log.Contains("ERROR: Unable to compile Transform Feedback fragment shader!")) << log.Text();
        rec.SetCompileStatus(1);
        // The same text fails again: nothing is compiled until the shaders are dropped.
        const size_t created = rec.Count("glCreateShader");
        // Another mask and so another key, yet still nothing is created, because every program
        // needs the fragment shader that failed.
        Skin(pose, out, tfs::kChannelVertexBit | tfs::kChannelNormalBit, 1, true);
        EXPECT_EQ(created, rec.Count("glCreateShader"));
        EXPECT_EQ(1u, log.Count("ERROR: Unable to compile Transform Feedback fragment shader!"));
        // Forgets the failures, so the next call compiles again and gets as far as the link.
        tfs::CleanupTransformFeedbackShaders();
        rec.SetLinkStatus(0, "broken");
        Skin(pose, out, tfs::kChannelVertexBit, 1, true);
        EXPECT_TRUE(log.Contains("ERROR: Unable to link Transform Feedback shader!")) << log.Text();
        rec.SetLinkStatus(1);
        const size_t linked = rec.Count("glLinkProgram");
        // The link would succeed now, but the key is remembered as failed and is not tried. The
        // message therefore stays at one.
        Skin(pose, out, tfs::kChannelVertexBit, 1, true);
        EXPECT_EQ(linked, rec.Count("glLinkProgram"));
        EXPECT_EQ(1u, log.Count("ERROR: Unable to link Transform Feedback shader!"));
    }
    EXPECT_EQ(0u, tfs::GetCachedProgramCount());
    EXPECT_EQ(0u, tfs::GetQueuedCount());
    // Every mesh so far asked to be run, but the queue was empty each time and no run started.
    EXPECT_EQ(0u, rec.CallsNamed("glBeginTransformFeedback").size());
    // What failed was deleted: with the shared fragment shader dropped, every program made and
    // every shader compiled is gone again.
    tfs::CleanupTransformFeedbackShaders();
    EXPECT_EQ(rec.Count("glCreateProgram"), rec.Count("glDeleteProgram"));
    EXPECT_EQ(rec.Count("glCreateShader"), rec.Count("glDeleteShader"));

    // After the cleanup the key that failed before is built and run like a new one.
    Skin(pose, out, tfs::kChannelVertexBit, 1, true);
    EXPECT_EQ(1u, tfs::GetCachedProgramCount());
    EXPECT_EQ(1u, rec.CallsNamed("glBeginTransformFeedback").size());
    tfs::CleanupTransformFeedbackShaders();
    EXPECT_EQ(0u, tfs::GetCachedProgramCount());
    rec.ClearCalls();
    Skin(pose, out, tfs::kChannelVertexBit, 1, true);
    EXPECT_EQ(2u, rec.CallsNamed("glCreateShader").size());  // the fragment shader again, and the vertex shader
}

// ---- on llvmpipe ----

class TransformFeedbackLlvmpipeTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Start(kHostGraphicsAPIGLES3, 16, 16);
        // A fatal assertion inside Start returns from Start only, so SetUp has to stop by itself.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphicsCaps().hasTransformFeedback);
    }
    void TearDown() override { Stop(); }
};

// Two bones (a move by +10 in x and a quarter turn about z), 2 bones per vertex with weights;
// positions and normals read back from the destination, for each way of passing the bones.
TEST_F(TransformFeedbackLlvmpipeTest, SkinnedPositionsAndNormalsMatchTheBlendOfTheirBones)
{
    // The interleaved layout that skinning reads for this mask: position at 0, normal at 12, 24
    // bytes a vertex.
    struct Source
    {
        float position[3], normal[3];
    };
    const Source vertices[3] = {{{1, 0, 0}, {1, 0, 0}}, {{0, 2, 0}, {0, 1, 0}}, {{1, 1, 1}, {0, 0, 1}}};
    // Stride 16 for 2 bones: weights then indices.
    struct Skin2
    {
        float weights[2];
        int32_t indices[2];
    };
    // Vertex 0 follows bone 0 alone, (1,0,0) to (11,0,0). Vertex 1 follows bone 1 alone, (0,2,0)
    // to (-2,0,0). Vertex 2 takes half of each: (11,1,1) and (-1,1,1) give (5,1,1).
    const Skin2 skin[3] = {{{1, 0}, {0, 1}}, {{0, 1}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}};
    Matrix4x4f bones[2];
    bones[0] = Translation(10, 0, 0);
    bones[1].SetIdentity();
    // The quarter turn: x becomes -y and y becomes x.
    bones[1].Get(0, 0) = 0;
    bones[1].Get(0, 1) = -1;
    bones[1].Get(1, 0) = 1;
    bones[1].Get(1, 1) = 0;
    // With w = 1 the translation in column 3 is added, for positions. With w = 0 it drops out, so
    // normals are only turned.
    auto apply = [](const Matrix4x4f& m, const float* v, float w, float* out) {
        for (int r = 0; r < 3; ++r)
            out[r] = m.Get(r, 0) * v[0] + m.Get(r, 1) * v[1] + m.Get(r, 2) * v[2] + m.Get(r, 3) * w;
    };

    GfxBuffer* source = device->CreateVertexBuffer();
    device->UpdateBuffer(source, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(vertices), vertices, 0);
    GfxBuffer* skinBuffer = device->CreateVertexBuffer();
    device->UpdateBuffer(skinBuffer, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(skin), skin, 0);

    // The first entry copies the context's own limits before the loop overwrites them. A budget of
    // 40 components leaves no room for bones in a uniform array and so forces the other two
    // methods.
    struct Method
    {
        const char* name;
        int maxVertexUniforms;
        bool uniformBuffers;
        TFMethod::Kind expected;
    } methods[] = {{"uniform", GetGraphicsCaps().gles.maxVertexUniforms, GetGraphicsCaps().gles.useUniformBuffers, TFMethod::kUniform},
                   {"uniform buffer", 40, true, TFMethod::kUniformBuffer},
                   {"texture", 40, false, TFMethod::kTexture}};
    for (const Method& method : methods)
    {
        GetGraphicsCaps().gles.maxVertexUniforms = method.maxVertexUniforms;
        GetGraphicsCaps().gles.useUniformBuffers = method.uniformBuffers;
        GPUSkinPoseBuffer* pose = device->CreateGPUSkinPoseBuffer();
        device->UpdateSkinPoseBuffer(pose, bones, 2);
        ASSERT_EQ(method.expected, static_cast<TransformFeedbackSkinPoseBuffer*>(pose)->GetMethod()->GetKind()) << method.name;
        GfxBuffer* destination = device->CreateVertexBuffer();
        device->UpdateBuffer(destination, kGfxBufferModeStreamOut, kGfxBufferLabelDefault, 3 * 24, nullptr, 0);
        // Run at once: the destination is read just below, and the queue holds plain pointers to
        // the pose and destination deleted at the end of this round.
        device->SkinOnGPU(VertexStreamSource{source, sizeof(Source)}, skinBuffer, pose, destination, 3, 2, kPositionNormal, true);

        DataBufferGLES* data = static_cast<DrawBufferGLES*>(destination)->GetDataBuffer();
        ASSERT_NE(nullptr, data);
        // The capture is interleaved, six floats a vertex: position in 0 to 2, normal in 3 to 5.
        const float* out = static_cast<const float*>(data->Map(0, 3 * 24, GL_MAP_READ_BIT));
        ASSERT_NE(nullptr, out) << method.name;
        for (int v = 0; v < 3; ++v)
        {
            float p0[3], p1[3], n0[3], n1[3];
            apply(bones[0], vertices[v].position, 1, p0);
            apply(bones[1], vertices[v].position, 1, p1);
            apply(bones[0], vertices[v].normal, 0, n0);
            apply(bones[1], vertices[v].normal, 0, n1);
            // The shader normalises after blending, so the expected normal is blended first and
            // divided by its length afterwards. Until the square root, length holds the sum of
            // squares.
            float n[3], length = 0;
            for (int k = 0; k < 3; ++k)
            {
                const float p = skin[v].weights[0] * p0[k] + skin[v].weights[1] * p1[k];
                EXPECT_NEAR(p, out[v * 6 + k], 1e-4f) << method.name << " vertex " << v << " position " << k;
                n[k] = skin[v].weights[0] * n0[k] + skin[v].weights[1] * n1[k];
                length += n[k] * n[k];
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(n[k] / std::sqrt(length), out[v * 6 + 3 + k], 1e-4f) << method.name << " vertex " << v << " normal " << k;
        }
        data->Unmap();
        device->DeleteBuffer(destination);
        device->DeleteGPUSkinPoseBuffer(pose);
    }
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    // The source and skin buffers served all three rounds, so they go only after the loop.
    device->DeleteBuffer(source);
    device->DeleteBuffer(skinBuffer);
}
} // namespace
