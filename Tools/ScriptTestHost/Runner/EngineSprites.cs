using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the sprite suite. Main thread only.
    public static partial class Engine
    {
        // The project's sorting layers, in drawing order: names[i] with unique id uniqueIds[i];
        // the default layer (id 0, "Default") is put first when the list has no id 0.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetSortingLayers(string[] names, int[] uniqueIds);
    }
}
