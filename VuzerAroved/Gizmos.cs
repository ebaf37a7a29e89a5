using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Debugging shapes drawn with a colour and a matrix. The player draws none of them: the
    // native side ignores every call, color reads white and matrix the identity.
    public sealed class Gizmos
    {
        public static void DrawRay(Ray r)
        {
            DrawLine(r.origin, r.origin + r.direction);
        }

        // From `from` to from + direction.
        public static void DrawRay(Vector3 from, Vector3 direction)
        {
            DrawLine(from, from + direction);
        }

        public static void DrawLine(Vector3 from, Vector3 to) { INTERNAL_CALL_DrawLine(ref from, ref to); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawLine(ref Vector3 from, ref Vector3 to);

        public static void DrawWireSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawWireSphere(ref center, radius); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawWireSphere(ref Vector3 center, float radius);

        public static void DrawSphere(Vector3 center, float radius) { INTERNAL_CALL_DrawSphere(ref center, radius); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawSphere(ref Vector3 center, float radius);

        public static void DrawWireCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawWireCube(ref center, ref size); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawWireCube(ref Vector3 center, ref Vector3 size);

        public static void DrawCube(Vector3 center, Vector3 size) { INTERNAL_CALL_DrawCube(ref center, ref size); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawCube(ref Vector3 center, ref Vector3 size);

        public static void DrawIcon(Vector3 center, string name, bool allowScaling)
        {
            INTERNAL_CALL_DrawIcon(ref center, name, allowScaling);
        }

        public static void DrawIcon(Vector3 center, string name)
        {
            INTERNAL_CALL_DrawIcon(ref center, name, true);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawIcon(ref Vector3 center, string name, bool allowScaling);

        // A mesh at a place, rotation and scale; submesh -1 is the whole mesh. Missing arguments
        // are the origin, no rotation and scale one.
        public static void DrawMesh(Mesh mesh) { DrawMesh(mesh, -1, Vector3.zero, Quaternion.identity, Vector3.one); }
        public static void DrawMesh(Mesh mesh, Vector3 position) { DrawMesh(mesh, -1, position, Quaternion.identity, Vector3.one); }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation) { DrawMesh(mesh, -1, position, rotation, Vector3.one); }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Vector3 scale) { DrawMesh(mesh, -1, position, rotation, scale); }
        public static void DrawMesh(Mesh mesh, int submeshIndex) { DrawMesh(mesh, submeshIndex, Vector3.zero, Quaternion.identity, Vector3.one); }
        public static void DrawMesh(Mesh mesh, int submeshIndex, Vector3 position) { DrawMesh(mesh, submeshIndex, position, Quaternion.identity, Vector3.one); }
        public static void DrawMesh(Mesh mesh, int submeshIndex, Vector3 position, Quaternion rotation) { DrawMesh(mesh, submeshIndex, position, rotation, Vector3.one); }

        public static void DrawMesh(Mesh mesh, int submeshIndex, Vector3 position, Quaternion rotation, Vector3 scale)
        {
            INTERNAL_CALL_DrawMesh(mesh, submeshIndex, ref position, ref rotation, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawMesh(Mesh mesh, int submeshIndex, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale);

        // The same overloads as DrawMesh, in wireframe.
        public static void DrawWireMesh(Mesh mesh) { DrawWireMesh(mesh, -1, Vector3.zero, Quaternion.identity, Vector3.one); }
        public static void DrawWireMesh(Mesh mesh, Vector3 position) { DrawWireMesh(mesh, -1, position, Quaternion.identity, Vector3.one); }
        public static void DrawWireMesh(Mesh mesh, Vector3 position, Quaternion rotation) { DrawWireMesh(mesh, -1, position, rotation, Vector3.one); }
        public static void DrawWireMesh(Mesh mesh, Vector3 position, Quaternion rotation, Vector3 scale) { DrawWireMesh(mesh, -1, position, rotation, scale); }
        public static void DrawWireMesh(Mesh mesh, int submeshIndex) { DrawWireMesh(mesh, submeshIndex, Vector3.zero, Quaternion.identity, Vector3.one); }
        public static void DrawWireMesh(Mesh mesh, int submeshIndex, Vector3 position) { DrawWireMesh(mesh, submeshIndex, position, Quaternion.identity, Vector3.one); }
        public static void DrawWireMesh(Mesh mesh, int submeshIndex, Vector3 position, Quaternion rotation) { DrawWireMesh(mesh, submeshIndex, position, rotation, Vector3.one); }

        public static void DrawWireMesh(Mesh mesh, int submeshIndex, Vector3 position, Quaternion rotation, Vector3 scale)
        {
            INTERNAL_CALL_DrawWireMesh(mesh, submeshIndex, ref position, ref rotation, ref scale);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawWireMesh(Mesh mesh, int submeshIndex, ref Vector3 position, ref Quaternion rotation, ref Vector3 scale);

        // A texture in screen space, nine-sliced by the borders.
        public static void DrawGUITexture(Rect screenRect, Texture texture) { DrawGUITexture(screenRect, texture, 0, 0, 0, 0, null); }
        public static void DrawGUITexture(Rect screenRect, Texture texture, Material mat) { DrawGUITexture(screenRect, texture, 0, 0, 0, 0, mat); }

        public static void DrawGUITexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder)
        {
            DrawGUITexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        public static void DrawGUITexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Material mat)
        {
            INTERNAL_CALL_DrawGUITexture(ref screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, mat);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawGUITexture(ref Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder,
                                                        int bottomBorder, Material mat);

        public static Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_color(out Color value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_color(ref Color value);

        public static Matrix4x4 matrix
        {
            get { Matrix4x4 value; INTERNAL_get_matrix(out value); return value; }
            set { INTERNAL_set_matrix(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_matrix(out Matrix4x4 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_matrix(ref Matrix4x4 value);

        public static void DrawFrustum(Vector3 center, float fov, float maxRange, float minRange, float aspect)
        {
            INTERNAL_CALL_DrawFrustum(ref center, fov, maxRange, minRange, aspect);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_DrawFrustum(ref Vector3 center, float fov, float maxRange, float minRange, float aspect);
    }
}
