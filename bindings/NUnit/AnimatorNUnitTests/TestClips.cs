using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AnimatorNUnitTests
{
    // Clips for the animator suites.
    static class TestClips
    {
        // The object's x from `from` to `to` over `seconds`. Script code may give curves only to
        // legacy clips: the clip is one while its curve is set.
        public static AnimationClip Ramp(string name, float from, float to, float seconds)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, from, seconds, to));
            clip.legacy = false;
            return clip;
        }

        // The clip as content stores it: with the muscle clip the player's animator and script
        // playables play it through (built once its curves and events are all set).
        public static AnimationClip Stored(AnimationClip clip, bool loop = false, bool bakeIntoPose = false)
        {
            Assert.IsTrue(Engine.BuildMuscleClip(clip, loop, bakeIntoPose), clip.name);
            return clip;
        }
    }
}
