using VuzerAroved;

namespace TolvarEngine
{
    // The console and its banner open only on request, each on a game object of its own, and in
    // the engine's editor only when forced, so that editing a scene does not pop them up.
    public static class DebugViewActivation
    {
        public static bool MayCreate(bool forceInEditor, bool isEditor) { return forceInEditor || !isEditor; }

        // Opening an open view or closing a closed one does nothing.
        public static void Activate<T>(bool activate, bool forceInEditor, string objectName) where T : MonoSingleton<T>
        {
            if (activate)
            {
                if (!MonoSingleton<T>.IsInstantiated && MayCreate(forceInEditor, Application.isEditor))
                    new GameObject(objectName).AddComponent<T>();
            }
            else if (MonoSingleton<T>.IsInstantiated)
            {
                Object.DestroyImmediate(MonoSingleton<T>.Instance.gameObject);
            }
        }
    }
}
