// The 2D animation scene (build.json's scene 21): the hero's MovieClip loads its library, hands
// over to the skeleton it names, which walks with its nested pet until a key frame's action
// switches it to "wave"; the frames kept are compared with their references.

#include "Tools/SceneRuns/Tests/SceneRunSupport.h"

namespace
{
class Animation2D : public sceneruns::SceneRun
{
};
}

TEST_F(Animation2D, TheHerosMovieClipHandsOverToTheSkeletonItNames)
{
    const std::string home = MakeDocuments("documents");
    const approad::ProgramRun run = Run("anim2d", 21, home, {"-frames", "60"},
                                        {{1, "anim2d_frame_0.png"}, {31, "anim2d_frame_30.png"}, {60, "anim2d_frame_59.png"}});
    const char* lines[] = {
        "^MovieClipDemo: the MovieClip handed over to hero playing \"walk\" in skin \"default\"; its MovieClipRef holds it$",
        "^MovieClipDemo: hero step$",
    };
    for (const char* line : lines)
        EXPECT_TRUE(sceneruns::HasLine(run.output, line)) << line << "\n" << run.output;
    EXPECT_FALSE(sceneruns::HasLine(run.output, "MovieClip.*(has no asset|no skeleton|no skin|no animation|is no skeleton library)")) << run.output;
}
