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
    }
}
