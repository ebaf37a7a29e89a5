namespace VuzerAroved
{
    // One clip of a base controller and the clip an override controller plays instead.
    public class AnimationClipPair
    {
        public AnimationClip originalClip;
        public AnimationClip overrideClip;
    }
}
