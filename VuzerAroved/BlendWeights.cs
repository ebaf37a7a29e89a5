namespace VuzerAroved
{
    // How many bones may move one skinned vertex.
    public enum BlendWeights
    {
        OneBone = 1,
        TwoBones = 2,
        FourBones = 4,
    }
}
