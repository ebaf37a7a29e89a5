using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A flat camera-facing picture standing in for a complex object: a small 2D shape in the unit
    // square, its size, and the material with its atlas of views. All state lives in the engine's
    // asset. Main thread.
    public sealed class BillboardAsset : Object
    {
        public extern float width
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The lower edge above the object's origin.
        public extern float bottom
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int imageCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int vertexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int indexCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Declared again on Font and Renderer: each class binds its own native calls, and the API
        // gives the classes no common base for these members.
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The mesh the billboard shaders expand: zero positions and colours, the shape as the
        // first texture coordinates, (a, b, c, 0) as the second.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MakeRenderMesh(Mesh mesh, float widthScale, float heightScale, float rotation);

        // The billboard shader values for drawing it from `camera`.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MakeMaterialProperties(MaterialPropertyBlock properties, Camera camera);

        // The shape at its size, front faces towards +z and back faces behind them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void MakePreviewMesh(Mesh mesh);
    }
}
