namespace VuzerAroved
{
    // How a state mixes: blended by weight with the others, or added on top of them.
    public enum AnimationBlendMode
    {
        Blend = 0,
        Additive = 1,
    }
}
