using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Drawing from script code at once: meshes with the pass Material.SetPass set, textures in
    // GUI screen space, and copies of textures through materials. Main thread.
    public sealed class Graphics
    {
        // The neutral GUI tint: GUI shaders double the colour.
        static readonly Color32 kNeutralTint = new Color32(128, 128, 128, 128);

        // Runs a command buffer's commands now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ExecuteCommandBuffer(Rendering.CommandBuffer buffer);

        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation)
        {
            INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation, -1);
        }

        public static void DrawMeshNow(Mesh mesh, Vector3 position, Quaternion rotation, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow1(mesh, ref position, ref rotation, materialIndex);
        }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, -1);
        }

        public static void DrawMeshNow(Mesh mesh, Matrix4x4 matrix, int materialIndex)
        {
            INTERNAL_CALL_Internal_DrawMeshNow2(mesh, ref matrix, materialIndex);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawMeshNow1(Mesh mesh, ref Vector3 position, ref Quaternion rotation, int materialIndex);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_Internal_DrawMeshNow2(Mesh mesh, ref Matrix4x4 matrix, int materialIndex);

        public static void DrawTexture(Rect screenRect, Texture texture)
        {
            DrawTexture(screenRect, texture, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Material mat)
        {
            DrawTexture(screenRect, texture, 0, 0, 0, 0, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder)
        {
            DrawTexture(screenRect, texture, leftBorder, rightBorder, topBorder, bottomBorder, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Material mat)
        {
            DrawTexture(screenRect, texture, new Rect(0, 0, 1, 1), leftBorder, rightBorder, topBorder, bottomBorder, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder, int bottomBorder)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, (Material)null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Material mat)
        {
            DrawTextureWithTint(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, kNeutralTint, mat);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Color color)
        {
            DrawTexture(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, null);
        }

        public static void DrawTexture(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Color color, Material mat)
        {
            DrawTextureWithTint(screenRect, texture, sourceRect, leftBorder, rightBorder, topBorder, bottomBorder, color, mat);
        }

        static void DrawTextureWithTint(Rect screenRect, Texture texture, Rect sourceRect, int leftBorder, int rightBorder, int topBorder, int bottomBorder, Color32 tint, Material mat)
        {
            InternalDrawTextureArguments arguments = new InternalDrawTextureArguments();
            arguments.screenRect = screenRect;
            arguments.texture = texture;
            arguments.sourceRect = sourceRect;
            arguments.leftBorder = leftBorder;
            arguments.rightBorder = rightBorder;
            arguments.topBorder = topBorder;
            arguments.bottomBorder = bottomBorder;
            arguments.color = tint;
            arguments.material = mat;
            DrawTexture(ref arguments);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void DrawTexture(ref InternalDrawTextureArguments arguments);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Blit(Texture source, RenderTexture dest);

        public static void Blit(Texture source, RenderTexture dest, Material mat)
        {
            Internal_BlitMaterial(source, dest, mat, -1, true);
        }

        // A pass of -1 draws every pass of the material in order.
        public static void Blit(Texture source, RenderTexture dest, Material mat, int pass)
        {
            Internal_BlitMaterial(source, dest, mat, pass, true);
        }

        // Into the current target, which stays in place.
        public static void Blit(Texture source, Material mat)
        {
            Internal_BlitMaterial(source, null, mat, -1, false);
        }

        public static void Blit(Texture source, Material mat, int pass)
        {
            Internal_BlitMaterial(source, null, mat, pass, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BlitMaterial(Texture source, RenderTexture dest, Material mat, int pass, bool setRT);

        public static RenderBuffer activeColorBuffer
        {
            get
            {
                RenderBuffer buffer = new RenderBuffer();
                GetActiveColorBuffer(out buffer);
                return buffer;
            }
        }

        public static RenderBuffer activeDepthBuffer
        {
            get
            {
                RenderBuffer buffer = new RenderBuffer();
                GetActiveDepthBuffer(out buffer);
                return buffer;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetActiveColorBuffer(out RenderBuffer buffer);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetActiveDepthBuffer(out RenderBuffer buffer);

        public static void SetRenderTarget(RenderTexture rt)
        {
            SetRenderTarget(rt, 0);
        }

        // A destroyed texture makes the screen the target.
        public static void SetRenderTarget(RenderTexture rt, int mipLevel)
        {
            if (rt)
                SetRenderTarget(rt.colorBuffer, rt.depthBuffer, mipLevel);
            else
                Internal_SetNullRT();
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            SetRenderTarget(colorBuffer, depthBuffer, 0);
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int mipLevel)
        {
            Internal_SetRTSimple(ref colorBuffer, ref depthBuffer, mipLevel, -1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNullRT();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRTSimple(ref RenderBuffer color, ref RenderBuffer depth, int mip, int face);
    }
}
