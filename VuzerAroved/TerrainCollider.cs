using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Makes a terrain solid: its data's heights, and while playing the colliders of its trees.
    public sealed class TerrainCollider : Collider
    {
        public extern TerrainData terrainData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
