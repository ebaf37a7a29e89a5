using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The component on tree prefabs: it gives the tree's renderer its wind each time it is drawn.
    public sealed class Tree : Component
    {
        // The tree's data asset. This engine keeps none: it reads null, and setting it changes
        // nothing.
        public extern ScriptableObject data
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Whether the tree's SpeedTree wind asset is there; without it the tree takes the wind
        // zones' wind.
        public extern bool hasSpeedTreeWind
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
