namespace VuzerAroved.Rendering
{
    // How a shadow map is sampled: depth comparison, or its raw depth values.
    public enum ShadowSamplingMode
    {
        CompareDepths = 0,
        RawDepth = 1,
    }
}
