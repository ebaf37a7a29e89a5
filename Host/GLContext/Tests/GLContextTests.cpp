/*
 * Takes the headless backend through one life cycle on a real EGL: creating contexts, switching
 * between them, presenting, releasing and destroying. It needs a machine with the surfaceless
 * platform and fails without it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Host/GLContext/GLContext.h"

namespace
{
TEST(HeadlessGLContext, CreatesCurrentContextsOfEachVersionAndReleasesThem)
{
    std::unique_ptr<GLContextBackend> backend(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
    ASSERT_NE(nullptr, backend) << "the EGL surfaceless platform (Mesa) is required";
    EXPECT_FALSE(backend->HasDefaultFramebuffer());
    EXPECT_EQ(kHostGraphicsAPIGLES3, backend->GetSelectedAPI());
    EXPECT_EQ(nullptr, backend->CreateContext(4, nullptr));

    HostGLContext* es3 = backend->CreateContext(3, nullptr);
    ASSERT_NE(nullptr, es3);
    // Shares with the ES 3 context, so this also covers sharing between two different major
    // versions.
    HostGLContext* es2 = backend->CreateContext(2, es3);
    ASSERT_NE(nullptr, es2);
    EXPECT_EQ(3, backend->GetContextVersion(es3));
    EXPECT_EQ(2, backend->GetContextVersion(es2));

    EXPECT_FALSE(backend->Present());  // nothing current
    ASSERT_TRUE(backend->MakeCurrent(es3));
    EXPECT_EQ(es3, backend->GetCurrentContext());
    typedef const unsigned char* (*GetStringFunc)(unsigned);
    GetStringFunc getString = reinterpret_cast<GetStringFunc>(backend->GetProcAddress("glGetString"));
    ASSERT_NE(nullptr, getString);
    const char* version = reinterpret_cast<const char*>(getString(0x1F02));  // GL_VERSION
    ASSERT_NE(nullptr, version);
    // rfind with position 0 can match only at the start, so the result is 0 exactly when the
    // string begins with "OpenGL ES 3".
    EXPECT_EQ(0, std::string(version).rfind("OpenGL ES 3", 0)) << version;

    int presented = 0;
    SetHostPresentHook([](void* data) { ++*static_cast<int*>(data); }, &presented);
    EXPECT_TRUE(backend->Present());
    EXPECT_EQ(1, presented);
    // The hook holds the address of a local variable and outlives the backend, so it is cleared
    // before the test returns.
    SetHostPresentHook(nullptr, nullptr);

    ASSERT_TRUE(backend->MakeCurrent(es2));
    EXPECT_EQ(es2, backend->GetCurrentContext());
    ASSERT_TRUE(backend->MakeCurrent(nullptr));
    EXPECT_EQ(nullptr, backend->GetCurrentContext());
    backend->DestroyContext(es2);
    backend->DestroyContext(es3);
}
}
