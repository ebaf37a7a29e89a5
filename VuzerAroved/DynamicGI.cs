using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Steers the realtime global illumination: two of its settings, and requests for new
    // emission, materials and environment light. Without the realtime GI runtime the requests do
    // nothing. Main thread.
    public sealed class DynamicGI
    {
        DynamicGI() { }

        // Scales the indirect light the realtime GI outputs (stored unchecked).
        public static extern float indirectScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // How much a system's light must change before its output is updated (stored unchecked).
        public static extern float updateThreshold
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Whether each frame waits for the solve to finish; false without the runtime.
        public static extern bool synchronousMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // A renderer's emission as the realtime GI sees it, without rendering its material.
        public static void SetEmissive(Renderer renderer, Color color)
        {
            INTERNAL_CALL_SetEmissive(renderer, ref color);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetEmissive(Renderer renderer, ref Color color);

        // The renderer's materials are rendered again for the realtime GI in the next frame.
        public static void UpdateMaterials(Renderer renderer)
        {
            UpdateMaterialsForRenderer(renderer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void UpdateMaterialsForRenderer(Renderer renderer);

        // The whole terrain's materials.
        public static void UpdateMaterials(Terrain terrain)
        {
            CheckTerrain(terrain);
            UpdateMaterialsForTerrain(terrain, new Rect(0, 0, 1, 1));
        }

        // The materials under a rectangle of the terrain's alphamap, in alphamap texels.
        public static void UpdateMaterials(Terrain terrain, int x, int y, int width, int height)
        {
            CheckTerrain(terrain);
            float w = (float)terrain.terrainData.alphamapWidth;
            float h = (float)terrain.terrainData.alphamapHeight;
            UpdateMaterialsForTerrain(terrain, new Rect((float)x / w, (float)y / h, (float)width / w, (float)height / h));
        }

        static void CheckTerrain(Terrain terrain)
        {
            if (terrain == null)
                throw new ArgumentNullException("terrain");
            if (terrain.terrainData == null)
                throw new ArgumentException("Invalid terrainData.");
        }

        internal static void UpdateMaterialsForTerrain(Terrain terrain, Rect uvBounds)
        {
            INTERNAL_CALL_UpdateMaterialsForTerrain(terrain, ref uvBounds);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_UpdateMaterialsForTerrain(Terrain terrain, ref Rect uvBounds);

        // Recomputes the ambient probe from the sky, then has the realtime GI take the new
        // environment light.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateEnvironment();
    }
}
