#include <gtest/gtest.h>

#include <memory>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

namespace
{
TEST(ContextGLES, TakesTheShellsContextsAndPresentsThroughTheShell)
{
    std::unique_ptr<GLContextBackend> backend(CreateHeadlessGLContextBackend(kHostGraphicsAPIGLES3));
    ASSERT_NE(nullptr, backend);
    EXPECT_FALSE(ContextGLES::Create(3));  // the shell has no contexts yet
    EXPECT_EQ(nullptr, gl::GetCurrentContext());
    ASSERT_TRUE(DerudSetupGLContexts(backend.get()));
    EXPECT_EQ(3, DerudGetSelectedGLESVersion());
    ASSERT_TRUE(ContextGLES::Create(3));
    EXPECT_NE(nullptr, ContextGLES::GetDataContext());
    EXPECT_EQ(DerudGetMainScreenContextGLES(), gl::GetCurrentContext());
    EXPECT_EQ(ContextGLES::GetDataContext(), DerudGetDataContextGLES());
    bool reset = true;
    EXPECT_TRUE(ContextGLES::IsValid());
    EXPECT_TRUE(ContextGLES::HandleInvalidState(&reset));
    EXPECT_FALSE(reset);
    ContextGLES::Release();
    EXPECT_EQ(nullptr, gl::GetCurrentContext());
    EXPECT_TRUE(ContextGLES::Acquire());
    EXPECT_EQ(DerudGetMainScreenContextGLES(), gl::GetCurrentContext());
    ContextGLES::Present();
    EXPECT_EQ(1, DerudGetPresentCount());
    ContextGLES::Destroy();
    DerudTeardownGLContexts();
    EXPECT_EQ(0, DerudGetSelectedGLESVersion());
}
}
