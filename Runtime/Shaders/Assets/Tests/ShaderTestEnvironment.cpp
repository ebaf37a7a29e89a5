// Runs the run-time initialisation once for the program, as the player does: the property-name
// registry, the shader runtime registries and the once-only log start there.
#include <gtest/gtest.h>

#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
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

testing::Environment* const gShaderEnvironment = testing::AddGlobalTestEnvironment(new ShaderRuntimeEnvironment);
} // namespace
