using VuzerAroved;

namespace TolvarEngine.MultiSprites
{
    // Anything that hangs on an attach point of a figure, or is a root figure itself. A parent
    // sets attachMatrix (a reference to its own work matrix) and attachPointOffset just before
    // it draws the child; the child uses the matrix during that call only. Depth is the nesting
    // level (0 for a root), passed on increased by 1.
    public abstract class AbstractMultiSpriteAttachable
    {
        public Vector2 attachPointOffset;
        public float[] attachMatrix;

        public abstract void Destroy();
        public abstract void Draw(int depth, ref MeshInfo info);
        public abstract bool ValidateIsDirty();
        public abstract AbstractMultiSpriteAttachable GetChildren(string path);
        public abstract bool AttachMultiSprite(string path, AbstractMultiSpriteAttachable child);
        public abstract bool DetachMultiSprite(string path);
        public abstract bool SetAttachPointColor(string path, Color color);
        public abstract void SetFrameColorEffect(Color color);
        public abstract void SetOverrideColorEffect(Color color, bool recursive);
    }

    public static class Color32Extension
    {
        // White is the colour nobody chose.
        public static bool IsColorUserSet(this Color32 color)
        {
            return color.r != 255 || color.g != 255 || color.b != 255 || color.a != 255;
        }
    }
}
