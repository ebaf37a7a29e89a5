#pragma once

// Runs the run-time initialisation once for the test program, as the player does: the
// property-name registry, the shader runtime registries and the once-only log start there.
// Each shader test program includes this from one of its files; the inline variable registers
// the environment once per program.
#include <gtest/gtest.h>

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace shadertest
{
class ShaderRuntimeEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ExecuteInitializations();
        ASSERT_TRUE(CommonPropertyNames::IsInitialized());
        ASSERT_TRUE(keywords::IsInitialized());
    }
    void TearDown() override { ExecuteCleanup(); }
};

inline testing::Environment* const gShaderEnvironment = testing::AddGlobalTestEnvironment(new ShaderRuntimeEnvironment);
} // namespace shadertest
