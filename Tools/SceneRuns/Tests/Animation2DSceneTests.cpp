// The 2D animation scene (build.json's scene 21): the hero's MovieClip loads its library, hands
// over to the skeleton it names, which walks with its nested pet until a key frame's action
// switches it to "wave"; beside it the multi-sprite bear walks. The frames kept are compared
// with their references, and the bear's parts are looked for in the first and the last.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
class Animation2D : public sceneruns::SceneRun
{
};
}

TEST_F(Animation2D, TheHerosMovieClipHandsOverAndTheBearWalksBesideIt)
{
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run("anim2d", 21, home, {"-frames", "60"},
                                        {{1, "anim2d_frame_0.png"}, {31, "anim2d_frame_30.png"}, {60, "anim2d_frame_59.png"}});
    const char* lines[] = {
        "^MovieClipDemo: the MovieClip handed over to hero playing \"walk\" in skin \"default\"; its MovieClipRef holds it$",
        "^MovieClipDemo: hero step$",
        "^MultiSpriteDemo: Bear plays \"Walk\" \\(frame count 2\\) with \"MultiSprite/Default\", the configuration's shader$",
    };
    for (const char* line : lines)
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << line << "\n" << run.output;
    EXPECT_FALSE(sceneruns::HasLine(run.output, "MovieClip.*(has no asset|no skeleton|no skin|no animation|is no skeleton library)")) << run.output;

    // The bear's cells are flat colours inside darker rims: its body and head in both keys of
    // its walk, its arm tinted in the first key only, and a half-transparent patch in the second.
    struct Look
    {
        int at;
        int r, g, b;
        int least;
    };
    const Look looks[] = {
        {1, 242, 96, 96, 10000}, {1, 96, 242, 207, 4000}, {1, 227, 209, 83, 4000},
        {60, 242, 96, 96, 10000}, {60, 96, 242, 207, 3000}, {60, 187, 242, 96, 4000}, {60, 79, 71, 149, 700},
    };
    for (const Look& look : looks)
    {
        host::Image image;
        ASSERT_EQ("", sceneruns::LoadShellFrame(Kept({look.at, look.at == 1 ? "anim2d_frame_0.png" : "anim2d_frame_59.png"}), image));
        EXPECT_GT(sceneruns::PixelsNear(image, 60, 90, 300, 260, look.r, look.g, look.b, 8), look.least)
            << "frame " << look.at << ", colour " << look.r << " " << look.g << " " << look.b;
    }
    // Nothing of the tinted arm is left in the second key.
    host::Image last;
    ASSERT_EQ("", sceneruns::LoadShellFrame(Kept({60, "anim2d_frame_59.png"}), last));
    EXPECT_EQ(0, sceneruns::PixelsNear(last, 60, 90, 300, 260, 227, 209, 83, 8));
}
