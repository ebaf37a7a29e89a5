using VuzerAroved;

namespace VuzerAroved.UI
{
    internal static class Misc
    {
        // A played game object leaves its parent first, so that the hierarchy at once looks as it
        // will once the deferred destruction has run.
        public static void Destroy(Object obj)
        {
            if (obj == null)
                return;
            if (Application.isPlaying)
            {
                GameObject gameObject = obj as GameObject;
                if (gameObject != null)
                    gameObject.transform.parent = null;
                Object.Destroy(obj);
            }
            else
            {
                Object.DestroyImmediate(obj);
            }
        }

        public static void DestroyImmediate(Object obj)
        {
            if (obj == null)
                return;
            if (Application.isEditor)
                Object.DestroyImmediate(obj);
            else
                Object.Destroy(obj);
        }
    }
}
