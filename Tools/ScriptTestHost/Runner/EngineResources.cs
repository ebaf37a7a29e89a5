using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for tests of Resources, TextAsset and the scene API: the build's scene
    // list, resource-table entries, text assets made in code and the unused-asset sweep. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetBuildScenes(string[] scenePaths);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddResource(string path, VuzerAroved.Object asset);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearResources();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern TextAsset CreateTextAsset(string name, byte[] bytes);

        // Runs the unused-asset sweep now; returns how many objects it deleted.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int UnloadUnusedAssetsNow(bool includeScriptObjects);
    }
}
