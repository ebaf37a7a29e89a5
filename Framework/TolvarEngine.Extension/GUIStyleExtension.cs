using VuzerAroved;

namespace TolvarEngine.Extension
{
    public static class GUIStyleExtension
    {
        // Only the height is fixed: the developer screens lay rows out by height and let the
        // width follow the group.
        public static GUIStyle ResizeExt(this GUIStyle style, GUIContent content)
        {
            Vector2 size = style.CalcSize(content);
            style.fixedHeight = size.y;
            return style;
        }

        public static GUIStyle ResizeExt(this GUIStyle style, string text)
        {
            return style.ResizeExt(new GUIContent(text));
        }
    }
}
