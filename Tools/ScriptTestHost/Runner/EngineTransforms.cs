using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the transform suites: a game object's transform without the component
    // queries of the script API, rect-transform game objects, and a record of the engine log.
    // Main thread only.
    public static partial class Engine
    {
        // The transform of the game object as its script wrapper; null for a null or destroyed
        // game object.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Transform TransformOfGameObject(GameObject gameObject);

        // The game object of the transform; null for a null or destroyed transform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject GameObjectOfTransform(Transform transform);

        // A new engine game object whose transform is a RectTransform, as that transform's wrapper.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RectTransform CreateRectTransformObject(string name);

        // Starts (or restarts) recording the messages the engine logs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartTransformLogRecord();

        // How many messages logged since the last start contain the fragment.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int TransformLogCount(string fragment);
    }
}
