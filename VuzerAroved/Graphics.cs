using System;
using System.Runtime.CompilerServices;
using VuzerAroved.Rendering;

namespace VuzerAroved
{
    // Drawing from script code: meshes queued for this frame's cameras, meshes at once with the
    // pass Material.SetPass set, textures in GUI screen space, and copies of textures through
    // materials. Main thread.
    public sealed class Graphics
    {
        // The neutral GUI tint: GUI shaders double the colour.
        static readonly Color32 kNeutralTint = new Color32(128, 128, 128, 128);

        // ---- Queued for the cameras of this frame: a one-frame renderer with this transform,
        // material, layer, shadow settings and submesh; with a camera only that camera draws it.
        // A property block is copied at the call. Null objects are passed on as they are.
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, null, 0, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, 0, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, bool castShadows)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows ? ShadowCastingMode.On : ShadowCastingMode.Off, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, ShadowCastingMode castShadows)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, true, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, bool castShadows, bool receiveShadows)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows ? ShadowCastingMode.On : ShadowCastingMode.Off, receiveShadows, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, null);
        }
        public static void DrawMesh(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows, Transform probeAnchor)
        {
            DrawMeshTR(mesh, position, rotation, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, probeAnchor);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, null, 0, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, 0, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, null, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, ShadowCastingMode.On, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, bool castShadows)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows ? ShadowCastingMode.On : ShadowCastingMode.Off, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, ShadowCastingMode castShadows)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, true, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, bool castShadows, bool receiveShadows)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows ? ShadowCastingMode.On : ShadowCastingMode.Off, receiveShadows, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex, MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, null);
        }
        public static void DrawMesh(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                    MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows, Transform probeAnchor)
        {
            DrawMeshMatrix(mesh, matrix, material, layer, camera, submeshIndex, properties, castShadows, receiveShadows, probeAnchor);
        }

        static void DrawMeshTR(Mesh mesh, Vector3 position, Quaternion rotation, Material material, int layer, Camera camera, int submeshIndex,
                               MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows, Transform probeAnchor)
        {
            Internal_DrawMeshTRArguments arguments = new Internal_DrawMeshTRArguments();
            arguments.layer = layer;
            arguments.submeshIndex = submeshIndex;
            arguments.rotation = rotation;
            arguments.position = position;
            arguments.castShadows = (int)castShadows;
            arguments.receiveShadows = receiveShadows ? 1 : 0;
            arguments.reflectionProbeAnchorInstanceID = probeAnchor != null ? probeAnchor.GetInstanceID() : 0;
            Internal_DrawMeshTR(ref arguments, properties, material, mesh, camera);
        }

        static void DrawMeshMatrix(Mesh mesh, Matrix4x4 matrix, Material material, int layer, Camera camera, int submeshIndex,
                                   MaterialPropertyBlock properties, ShadowCastingMode castShadows, bool receiveShadows, Transform probeAnchor)
        {
            Internal_DrawMeshMatrixArguments arguments = new Internal_DrawMeshMatrixArguments();
            arguments.layer = layer;
            arguments.submeshIndex = submeshIndex;
            arguments.matrix = matrix;
            arguments.castShadows = (int)castShadows;
            arguments.receiveShadows = receiveShadows ? 1 : 0;
            arguments.reflectionProbeAnchorInstanceID = probeAnchor != null ? probeAnchor.GetInstanceID() : 0;
            Internal_DrawMeshMatrix(ref arguments, properties, material, mesh, camera);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawMeshTR(ref Internal_DrawMeshTRArguments arguments, MaterialPropertyBlock properties, Material material,
                                               Mesh mesh, Camera camera);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_DrawMeshMatrix(ref Internal_DrawMeshMatrixArguments arguments, MaterialPropertyBlock properties,
                                                   Material material, Mesh mesh, Camera camera);

        // Runs a command buffer's commands now.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ExecuteCommandBuffer(Rendering.CommandBuffer buffer);

        // Makes the lights (the first eight live ones; null and destroyed entries are skipped)
        // the vertex lights of the draws that follow.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetupVertexLights(Light[] lights);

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

        // Vertices without geometry, drawn at once with the current pass: the vertex program makes
        // them from the vertex and instance numbers.
        public static void DrawProcedural(MeshTopology topology, int vertexCount)
        {
            DrawProcedural(topology, vertexCount, 1);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProcedural(MeshTopology topology, int vertexCount, int instanceCount);

        // The counts (vertices per instance, instances, first vertex, first instance) read from
        // the buffer at the byte offset, on the device. A null or released buffer is logged.
        public static void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs)
        {
            DrawProceduralIndirect(topology, bufferWithArgs, 0);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrawProceduralIndirect(MeshTopology topology, ComputeBuffer bufferWithArgs, int argsOffset);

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

        // Also the GUI's texture drawing (GUI.DrawTexture).
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void DrawTexture(ref InternalDrawTextureArguments arguments);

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

        // One quad per pass; texture coordinate set t is moved by offsets[t] texels.
        public static void BlitMultiTap(Texture source, RenderTexture dest, Material mat, params Vector2[] offsets)
        {
            Internal_BlitMultiTap(source, dest, mat, offsets);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_BlitMultiTap(Texture source, RenderTexture dest, Material mat, Vector2[] offsets);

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
            SetRenderTarget(rt, 0, CubemapFace.Unknown);
        }

        public static void SetRenderTarget(RenderTexture rt, int mipLevel)
        {
            SetRenderTarget(rt, mipLevel, CubemapFace.Unknown);
        }

        // A destroyed texture makes the screen the target.
        public static void SetRenderTarget(RenderTexture rt, int mipLevel, CubemapFace face)
        {
            if (rt)
                SetRenderTarget(rt.colorBuffer, rt.depthBuffer, mipLevel, face);
            else
                Internal_SetNullRT();
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            SetRenderTarget(colorBuffer, depthBuffer, 0, CubemapFace.Unknown);
        }

        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int mipLevel)
        {
            SetRenderTarget(colorBuffer, depthBuffer, mipLevel, CubemapFace.Unknown);
        }

        // The buffers' load and store actions apply to this change of target only.
        public static void SetRenderTarget(RenderBuffer colorBuffer, RenderBuffer depthBuffer, int mipLevel, CubemapFace face)
        {
            Internal_SetRTSimple(ref colorBuffer, ref depthBuffer, mipLevel, face);
        }

        // Several colour buffers (at most 8 are used), all of render textures or all of the screen.
        public static void SetRenderTarget(RenderBuffer[] colorBuffers, RenderBuffer depthBuffer)
        {
            Internal_SetMRTSimple(colorBuffers, ref depthBuffer, 0, CubemapFace.Unknown);
        }

        const string kSetupHasNoColorBuffers = "RenderTargetSetup has no color buffers.";
        const string kSetupLoadActionCountDiffers = "RenderTargetSetup has a different number of color load actions than color buffers.";
        const string kSetupStoreActionCountDiffers = "RenderTargetSetup has a different number of color store actions than color buffers.";
        const string kSetupBadActionsFormat =
            "RenderTargetSetup has a bad {0} action: load actions must be Load or DontCare, store actions Store or DontCare.";
        const string kSetupBadCubemapFace = "RenderTargetSetup has a bad cubemap face: it must be Unknown (-1) or 0 to 5.";

        static bool IsTargetLoadAction(RenderBufferLoadAction action)
        {
            return action == RenderBufferLoadAction.Load || action == RenderBufferLoadAction.DontCare;
        }

        static bool IsTargetStoreAction(RenderBufferStoreAction action)
        {
            return action == RenderBufferStoreAction.Store || action == RenderBufferStoreAction.DontCare;
        }

        // Checked whole before the engine is called; the actions come from the setup, not from
        // the surfaces.
        public static void SetRenderTarget(RenderTargetSetup setup)
        {
            if (setup.colorBuffers.Length == 0)
                throw new ArgumentException(kSetupHasNoColorBuffers);
            if (setup.colorLoadActions.Length != setup.colorBuffers.Length)
                throw new ArgumentException(kSetupLoadActionCountDiffers);
            if (setup.colorStoreActions.Length != setup.colorBuffers.Length)
                throw new ArgumentException(kSetupStoreActionCountDiffers);
            foreach (RenderBufferLoadAction action in setup.colorLoadActions)
            {
                if (!IsTargetLoadAction(action))
                    throw new ArgumentException(String.Format(kSetupBadActionsFormat, "color"));
            }
            foreach (RenderBufferStoreAction action in setup.colorStoreActions)
            {
                if (!IsTargetStoreAction(action))
                    throw new ArgumentException(String.Format(kSetupBadActionsFormat, "color"));
            }
            if (!IsTargetLoadAction(setup.depthLoadAction) || !IsTargetStoreAction(setup.depthStoreAction))
                throw new ArgumentException(String.Format(kSetupBadActionsFormat, "depth"));
            if ((uint)((int)setup.cubemapFace + 1) >= 7u)
                throw new ArgumentException(kSetupBadCubemapFace);
            Internal_SetMRTFullSetup(setup.colorBuffers, ref setup.depthBuffer, setup.mipLevel, setup.cubemapFace, setup.colorLoadActions,
                                     setup.colorStoreActions, setup.depthLoadAction, setup.depthStoreAction);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetNullRT();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRTSimple(ref RenderBuffer color, ref RenderBuffer depth, int mip, CubemapFace face);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetMRTSimple(RenderBuffer[] colors, ref RenderBuffer depth, int mip, CubemapFace face);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetMRTFullSetup(RenderBuffer[] colors, ref RenderBuffer depth, int mip, CubemapFace face,
                                                    RenderBufferLoadAction[] colorLoadActions, RenderBufferStoreAction[] colorStoreActions,
                                                    RenderBufferLoadAction depthLoadAction, RenderBufferStoreAction depthStoreAction);

        // Unordered-access targets of the next draws and dispatches, in the slots the device has
        // (a slot past them is reported by the device and ignored). A null texture empties a slot.
        public static void SetRandomWriteTarget(int index, RenderTexture uav)
        {
            Internal_SetRandomWriteTargetRT(index, uav);
        }

        // A buffer already released raises NullReferenceException.
        public static void SetRandomWriteTarget(int index, ComputeBuffer uav)
        {
            Internal_SetRandomWriteTargetBuffer(index, uav);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRandomWriteTargets();

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRandomWriteTargetRT(int index, RenderTexture uav);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void Internal_SetRandomWriteTargetBuffer(int index, ComputeBuffer uav);
    }
}
