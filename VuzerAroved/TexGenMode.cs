namespace VuzerAroved
{
    // Texture coordinate generation of the fixed-function era; kept for old scripts only.
    public enum TexGenMode
    {
        None = 0,
        SphereMap = 1,
        Object = 2,
        EyeLinear = 3,
        CubeReflect = 4,
        CubeNormal = 5,
    }
}
