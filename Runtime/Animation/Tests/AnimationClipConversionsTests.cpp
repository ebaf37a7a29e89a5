/*
 * Table tests of two conversions for older clip data: RenameOldRootMotionCurves edits the curves'
 * attributes in place and returns how many it changed, and IsLegacyAnimationType turns the stored
 * type into the legacy flag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClipConversions.h"

namespace
{
TEST(AnimationClipConversionsTest, OldRootMotionNamesOfTheAnimatorBecomeRootNames)
{
    struct Case
    {
        int classID;
        const char* stored;
        const char* read;
    };
    const Case cases[] = {
        {95, "MotionT.x", "RootT.x"}, {95, "MotionT.y", "RootT.y"}, {95, "MotionT.z", "RootT.z"},
        {95, "MotionQ.x", "RootQ.x"}, {95, "MotionQ.y", "RootQ.y"}, {95, "MotionQ.z", "RootQ.z"},
        {95, "MotionQ.w", "RootQ.w"},
        {4, "MotionQ.w", "MotionQ.w"},        // another class keeps its attribute
        {95, "MotionQ.w2", "MotionQ.w2"},     // names are compared whole
        {95, "MotionQ", "MotionQ"},
        {95, "RootQ.w", "RootQ.w"},
        {95, "Spine Front-Back", "Spine Front-Back"},
    };
    std::vector<AnimationClip::FloatCurve> curves;
    for (const Case& c : cases)
    {
        AnimationClip::FloatCurve curve;
        curve.classID = c.classID;
        curve.attribute = c.stored;
        curves.push_back(curve);
    }
    // Only the first seven rows are renamed. The other five keep their attribute and must not be
    // counted.
    EXPECT_EQ(7, RenameOldRootMotionCurves(curves));
    for (size_t i = 0; i < curves.size(); ++i)
        EXPECT_EQ(cases[i].read, curves[i].attribute) << cases[i].stored << " of class " << cases[i].classID;
}

TEST(AnimationClipConversionsTest, TheOldAnimationTypeDecidesTheLegacyFlag)
{
    struct Case
    {
        bool present;
        int type;
        bool legacy;
    };
    // Without a stored type the clip is legacy, whatever number is passed along. With one, only
    // type 1 is: 0, 2 and 3 are not.
    const Case cases[] = {{false, 0, true}, {true, 1, true}, {true, 2, false}, {true, 0, false}, {true, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.legacy, IsLegacyAnimationType(c.present, c.type)) << c.present << " " << c.type;
}
}  // namespace
