using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // One vertex of laid-out text (60 bytes; vertex arrays cross from the native generator in
    // this layout).
    [StructLayout(LayoutKind.Sequential)]
    [UsedByNativeCode]
    public struct UIVertex
    {
        public Vector3 position;
        public Vector3 normal;
        public Color32 color;
        public Vector2 uv0;
        public Vector2 uv1;
        public Vector4 tangent;

        static readonly Color32 s_DefaultColor = new Color32(255, 255, 255, 255);
        static readonly Vector4 s_DefaultTangent = new Vector4(1f, 0f, 0f, -1f);

        public static UIVertex simpleVert = new UIVertex
        {
            position = Vector3.zero,
            normal = Vector3.back,
            tangent = s_DefaultTangent,
            color = s_DefaultColor,
            uv0 = Vector2.zero,
            uv1 = Vector2.zero,
        };
    }
}
