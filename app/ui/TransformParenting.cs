using VuzerAroved;

namespace AppUI
{
    public static class TransformParenting
    {
        // Moves the transform under a new parent keeping its local scale (the parent's scale
        // would otherwise change it).
        public static void ChangeParentKeepScale(this Transform child, Transform parent)
        {
            Vector3 scale = child.localScale;
            child.parent = parent;
            child.localScale = scale;
        }
    }
}
