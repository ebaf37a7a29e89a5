using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the object, component and game-object suites: tags, the deferred
    // destruction pass, hierarchy and placement without the transform API, what DontDestroyOnLoad
    // was asked to keep, and a record of the engine log. Main thread only.
    public static partial class Engine
    {
        // Defines a tag (made at the first call: the tag manager with its default tags).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DefineTag(int number, string name);

        // Gives the game object a tag number directly (also one that names no tag).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetTagNumber(GameObject gameObject, int number);

        // Runs the delayed calls that are due: Destroy with no delay completes here.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunDueDelayedCalls();

        // Makes child's transform a child of parent's (null: a root), keeping the world pose.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetParentOfGameObject(GameObject child, GameObject parent);

        // The world position of the game object's transform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetWorldPosition(GameObject gameObject, out Vector3 position);

        // The parent game object of the game object's transform, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject ParentOfGameObject(GameObject gameObject);

        // The instance ids DontDestroyOnLoad handed to the engine since the last call (the host
        // records them instead of keeping the objects).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int[] TakeDontDestroyOnLoadRequests();

        // While true, DontDestroyOnLoad also reaches the runtime scene manager, as in the player:
        // the object leaves its scene and survives single loads. Off by default.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RouteDontDestroyOnLoadToScenes(bool route);

        // Readies a test: a delayed-call manager for Destroy (made once), and the engine log
        // recorded afresh; ObjectLogCount counts the messages since then that contain the fragment.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginObjectTest();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ObjectLogCount(string fragment);
    }
}
