using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Draws a BillboardAsset at its game object, facing the camera. Main thread.
    public sealed class BillboardRenderer : Renderer
    {
        public extern BillboardAsset billboard
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
