/*
 * Runs a real GLSL kernel through ComputeShader on a software OpenGL ES device and checks what
 * lands in its buffers. The fixture starts the device, and MakeShader builds a one-kernel asset,
 * loads it and keeps it for TearDown. One test stores the kernel's output list with the asset; the
 * other leaves it out, so the binding tables have to come from the built program. Both then set
 * the value and the buffer by name, dispatch, and read the memory back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Shaders/Compute/ComputeBuffer.h"
#include "Runtime/Shaders/Compute/ComputeShader.h"
#include "Runtime/Shaders/Tests/ShaderTestEnvironment.h"

namespace
{
DuvoraDod::FastPropertyName Name(const char* text)
{
    DuvoraDod::FastPropertyName name;
    name.Init(text);
    return name;
}

// Each invocation writes its index times "scale" and counts itself in the buffer's counter.
const char* const kKernelCode = R"(#version 310 es
layout(local_size_x = 8) in;
layout(std430, binding = 2) buffer Result { uint values[]; };
layout(binding = 0, offset = 4) uniform atomic_uint written;
uniform uint scale;
void main()
{
    values[gl_GlobalInvocationID.x] = gl_GlobalInvocationID.x * scale;
    atomicCounterIncrement(written);
}
)";

// A compute shader asset with a renderer-11, level-4 variant of GLSL ES 3.10 code, on the
// OpenGL ES device at level 4 on llvmpipe.
class ComputeShaderLlvmpipeTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        Start(kHostGraphicsAPIGLES3, 16, 16, 5);
        // A fatal assertion inside a helper returns only from that helper, so SetUp has to look
        // for it before it goes on to the device's capabilities.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    }
    // The shaders go before the device: a shader destroyed without one cannot free its programs.
    void TearDown() override
    {
        for (ComputeShader* shader : made)
            DestroySingleObject(shader);
        made.clear();
        Stop();
    }

    ComputeShader* MakeShader(bool resolved)
    {
        ComputeShaderVariant variant;
        variant.targetRenderer = kGfxRendererOpenGLES3x;
        variant.targetLevel = 4;
        variant.resourcesResolved = resolved;
        ComputeShaderKernel kernel;
        kernel.name = Name("Fill").index;
        kernel.code.assign(kKernelCode, kKernelCode + std::strlen(kKernelCode));
        if (resolved)
        {
            // As a compiler stores it: the output with its hidden counter (binding 0, offset 4);
            // the device only corrects the binding point.
            ComputeShaderResource out;
            out.name = Name("Result").index;
            // Differs from the binding 2 declared in the GLSL. The first test expects 2 in
            // outBindPoints[0], so a stored value used as it stands would show up as 7.
            out.bindPoint = 7;
            out.counter.bindpoint = 0;
            out.counter.offset = 4;
            kernel.outBuffers.push_back(out);
        }
        variant.kernels.push_back(kernel);
        ComputeShader* shader = CreateObjectFromCode<ComputeShader>();
        // The variants have to be in place before AwakeFromLoad, which picks one of them and has
        // its programs built.
        shader->GetVariants() = {variant};
        shader->AwakeFromLoad(kDefaultAwakeFromLoad);
        made.push_back(shader);
        return shader;
    }

    ScopedObjectModel model;
    std::vector<ComputeShader*> made;
};

TEST_F(ComputeShaderLlvmpipeTest, AKernelWritesTwiceItsIndexAndItsCounterIsCopied)
{
    ComputeShader* shader = MakeShader(true);
    const int kernel = shader->FindKernel(Name("Fill"));
    ASSERT_EQ(0, kernel);
    ASSERT_TRUE(shader->GetRuntimeKernel(0)->program.IsValid());
    EXPECT_EQ(2u, shader->GetRuntimeKernel(0)->outBindPoints[0]);

    // Holds 64 elements of 4 bytes, one for each invocation: 8 groups in x times a local size of
    // 8.
    ComputeBuffer result(64, 4, 2);  // an append buffer: it has a counter
    ComputeBuffer args(4, 4, 256);
    const uint32_t scale = 2;
    shader->SetValueParam(Name("scale"), 4, &scale);
    shader->SetBufferParam(0, Name("Result"), result.GetBufferID());
    shader->DispatchComputeShader(0, 8, 1, 1);

    std::vector<uint32_t> values(64, 0xFFFFFFFFu);
    result.GetData(values.data(), values.size() * 4);
    for (uint32_t i = 0; i < 64; ++i)
        EXPECT_EQ(i * 2, values[i]) << i;
    // Offset 4 is the second uint of args, so the count of 64 appears in copied[1] while copied[0]
    // keeps its 0. The 0xFFFFFFFF fill shows that both were really read back.
    ComputeBuffer::CopyCount(&result, &args, 4);
    std::vector<uint32_t> copied(4, 0xFFFFFFFFu);
    args.GetData(copied.data(), copied.size() * 4);
    EXPECT_EQ(0u, copied[0]);
    EXPECT_EQ(64u, copied[1]);
    // OpenGL keeps an error flag until it is read, so this one check also covers the calls made
    // earlier in the test.
    EXPECT_EQ(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
}

TEST_F(ComputeShaderLlvmpipeTest, UnresolvedKernelsTakeTheirResourcesFromTheProgram)
{
    ComputeShader* shader = MakeShader(false);
    const ComputeShaderKernelRuntime* rt = shader->GetRuntimeKernel(0);
    ASSERT_NE(nullptr, rt);
    ASSERT_EQ(1u, rt->outCount);
    EXPECT_EQ(2u, rt->outBindPoints[0]);
    // Only "scale" counts as a loose value; the atomic counter, though declared as a uniform too,
    // is not listed here.
    ASSERT_EQ(1u, rt->looseParams.size());
    ComputeBuffer result(64, 4, 0);
    const uint32_t scale = 3;
    shader->SetValueParam(Name("scale"), 4, &scale);
    shader->SetBufferParam(0, Name("Result"), result.GetBufferID());
    shader->DispatchComputeShader(0, 8, 1, 1);
    std::vector<uint32_t> values(64, 0);
    result.GetData(values.data(), values.size() * 4);
    // The last of the 64 invocations has index 63 and writes 63 * 3 = 189.
    EXPECT_EQ(63u * 3u, values[63]);
}
}
