using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for tests of the component attributes: adding components by type through
    // the engine's add-component rules and counting what a game object holds. Main thread only.
    public static partial class Engine
    {
        // GameObject.AddComponent(type) as the engine answers it: the new component (required
        // ones are added first), or null when refused; what the engine logged meanwhile is kept
        // for LastAddComponentLog.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Component AddComponentByTypeLogged(GameObject gameObject, Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastAddComponentLog();

        // Every component of the game object, its transform included.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetComponentCountOf(GameObject gameObject);

        // Components of the type or a type derived from it (script or engine classes).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CountComponentsOfScriptType(GameObject gameObject, Type type);

        // Makes the script asset the player's data would hold for a script class; required
        // script components without one are skipped by the engine.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureScriptAsset(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasScriptAsset(Type type);
    }
}
