namespace VuzerAroved
{
    // The geometry Sprite.Create makes: the whole rectangle as one quad, or a mesh traced tight
    // around the opaque pixels.
    public enum SpriteMeshType
    {
        FullRect = 0,
        Tight = 1,
    }
}
