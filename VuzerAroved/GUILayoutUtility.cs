namespace VuzerAroved
{
    // Automatic layout of the immediate-mode GUI. So far the style that marks spacing entries,
    // which the groups' arithmetic recognises by identity. Main thread.
    public class GUILayoutUtility
    {
        static GUIStyle s_SpaceStyle;

        internal static GUIStyle spaceStyle
        {
            get
            {
                if (s_SpaceStyle == null)
                    s_SpaceStyle = new GUIStyle();
                s_SpaceStyle.stretchWidth = false;
                return s_SpaceStyle;
            }
        }
    }
}
