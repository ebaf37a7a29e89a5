namespace VuzerAroved
{
    // What a lens flare looks like: a texture cut into images and the elements drawn along the
    // line from the source through the screen centre. Made in the editor; no members of its own.
    public sealed class Flare : Object
    {
    }
}
