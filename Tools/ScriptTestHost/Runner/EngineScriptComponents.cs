using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for tests of script components, coroutines and delayed calls. The host runs
    // no player loop: RunScriptFrames drives the engine's own per-frame entry points in the
    // player loop's order. Main thread only.
    public static partial class Engine
    {
        // Adds a script component of the class (a RezuZarozuzer subclass) or an engine
        // component of the type; null when adding failed (the engine logged why).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Component AddScriptComponent(GameObject gameObject, Type type);

        // The game object's own active flag (the hierarchy decides whether it is active).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ActivateGameObject(GameObject gameObject, bool active);

        // Runs `count` frames of `deltaTime` seconds each: the start-up delayed-call pass, one
        // fixed step (FixedUpdate, then the fixed pass), Update, the frame pass, LateUpdate, the
        // frame pass again, and the end-of-frame pass.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunScriptFrames(int count, float deltaTime);

        // Frames run so far and the frame clock (seconds), as the delayed calls see them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ScriptFrameCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double ScriptFrameTime();

        // Drops every pending delayed call (waits of coroutines, invocations, delayed starts),
        // as the end of a scene does: a test that ends with this leaves nothing behind.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearDelayedCalls();

        // Native coroutine records alive (released ones waiting for the main thread included).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LiveCoroutineCount();

        // Records what the engine logs until EndScriptComponentLog, which returns the lines.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginScriptComponentLog();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] EndScriptComponentLog();

        // Raises the scene-load callbacks of a finished load with the loading mode (2: the
        // start-up load of the first scene; 0 single, 1 additive from script code) around an
        // empty awake step, after listing every marked method of the assembly (file name as
        // the assembly manager knows it) in the methods-run-on-load manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SimulateSceneLoadWithInitializeOnLoad(string assemblyFileName, int loadingMode);

        // The file name of the test assembly as the engine's assembly manager lists it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TestAssemblyFileName();
    }
}
