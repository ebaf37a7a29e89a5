using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for C# tests, answered by the script test host (internal calls registered
    // before the runtime opens any assembly). Main thread only, like the engine objects they touch.
    public static partial class Engine
    {
        // True on the thread that started the runtime: the engine's main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsMainThread();

        // A new engine game object with a transform, as its script wrapper.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern GameObject CreateGameObject(string name);

        // Destroys the engine object now (not at the end of the frame); false when no object
        // has the id.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool DestroyImmediate(int instanceID);

        // The number of engine objects alive.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveObjectCount();
    }
}
