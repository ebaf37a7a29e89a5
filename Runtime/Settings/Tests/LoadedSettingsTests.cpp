/*
 * Checks that out-of-range values stored in PlayerSettings and QualitySettings come back corrected
 * after a full trip through a file. Each test sets raw fields, places the object under id 1,
 * writes the file and then forgets the written objects. That last step must come before Load, so
 * that the result is built from the stored bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Serialize/Tests/PersistentManagerTestSupport.h"
#include "Runtime/Settings/PlayerSettings.h"

using namespace pmtest;

// Settings managers written to a file and read back through the persistent manager, as the
// player reads its global managers at start-up: what the rest of the engine then reads.
namespace
{
class LoadedSettingsTest : public PersistentManagerTest
{
};
}

TEST_F(LoadedSettingsTest, StoredRenderingPathAndColorSpaceAreClampedWhenRead)
{
    struct Case
    {
        int renderingPath, colorSpace, expectedPath, expectedColorSpace;
    };
    // The path is held to 0..3 and the color space to 0..1: 7 becomes 3, 5 becomes 1 and negatives
    // become 0. The last two rows are in range and pass unchanged.
    const Case cases[] = {{7, 5, 3, 1}, {-1, -2, 0, 0}, {2, 1, 2, 1}, {0, 0, 0, 0}};
    int index = 0;
    for (const Case& c : cases)
    {
        // A name of its own for each case keeps it apart from files written by earlier passes.
        const std::string file = "globalgamemanagers-" + std::to_string(index++);
        PlayerSettings* stored = Make<PlayerSettings>();
        stored->m_RenderingPath = c.renderingPath;
        stored->m_ActiveColorSpace = c.colorSpace;
        stored->m_MobileRenderingPath = 9;
        Place(*stored, file, 1);
        WriteFile(file);
        ForgetWrittenObjects();

        PlayerSettings* loaded = Load<PlayerSettings>(file, 1);
        ASSERT_NE(nullptr, loaded) << file;
        EXPECT_EQ(c.expectedPath, loaded->m_RenderingPath) << c.renderingPath;
        EXPECT_EQ(c.expectedColorSpace, loaded->m_ActiveColorSpace) << c.colorSpace;
        EXPECT_EQ(9, loaded->m_MobileRenderingPath) << "the path actually used is stored as it is";
    }
}

TEST_F(LoadedSettingsTest, StoredQualityLevelsAreClampedBeforeTheyApply)
{
    QualitySettings* stored = Make<QualitySettings>();
    ASSERT_GT(stored->GetLevelCount(), 0);
    QualitySettings::QualitySetting& level = stored->GetLevelsForEditing()[0];
    // For both fields 3 drops to the next lower accepted value, 2.
    level.antiAliasing = 3;
    level.shadowCascades = 3;
    Place(*stored, "globalgamemanagers", 1);
    WriteFile("globalgamemanagers");
    ForgetWrittenObjects();

    QualitySettings* loaded = Load<QualitySettings>("globalgamemanagers", 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(2, loaded->GetLevel(0).antiAliasing);
    EXPECT_EQ(2, loaded->GetLevel(0).shadowCascades);
}
