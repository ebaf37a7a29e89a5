// Reading the screen back from script code is refused, with the player's reason, once a
// texture downloaded without the host's authorisation has cleared the engine-wide flag.

#include <string>

#include <gtest/gtest.h>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "bindings/Tests/BindingsTestEnvironment.h"
#include "bindings/Tests/ValueProbe.h"

namespace
{
TEST(ScriptReadPixels, TheScreenReadFlagDecidesWhetherScriptsMayReadTheScreen)
{
    ASSERT_TRUE(Texture2D::s_ScreenReadAllowed);
    EXPECT_EQ("none", value_probe::Text("ScreenReadProbe", "ReadPixels"));
    Texture2D::s_ScreenReadAllowed = false;
    const std::string refused = value_probe::Text("ScreenReadProbe", "ReadPixels");
    Texture2D::s_ScreenReadAllowed = true;
    EXPECT_EQ("SecurityException: Reading from the screen is not allowed when you have used a downloaded texture without "
              "proper crossdomain.xml authorization",
              refused);
}
}
