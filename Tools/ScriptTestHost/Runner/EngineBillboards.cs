using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the billboard tests. Main thread only.
    public static partial class Engine
    {
        // A new billboard asset: `shape` holds x, y pairs in the unit square, `indices` its
        // triangles.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern BillboardAsset CreateBillboardAsset(float[] shape, ushort[] indices, float width, float height, float bottom);
    }
}
