using VuzerAroved;

namespace AppUI
{
    public static class TransformParenting
    {
        // Moves the transform under a new parent keeping its local values, the scale included:
        // one engine call, which the list's window slides make four times each.
        public static void ChangeParentKeepScale(this Transform child, Transform parent)
        {
            child.SetParent(parent, false);
        }
    }
}
