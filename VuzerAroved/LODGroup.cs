using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Up to eight levels of detail of one object, switched and cross-faded by screen size for
    // each camera. Main thread.
    public sealed class LODGroup : Component
    {
        public Vector3 localReferencePoint
        {
            get { Vector3 value; INTERNAL_get_localReferencePoint(out value); return value; }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localReferencePoint(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localReferencePoint(ref Vector3 value);

        public extern float size
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int lodCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern LODFadeMode fadeMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool animateCrossFading
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Seconds an animated cross-fade takes; values that are not positive are refused.
        public static extern float crossFadeAnimationDuration
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Reference point and size from the renderers' bounds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void RecalculateBounds();

        // Shows one level for every camera; a negative index gives selection back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ForceLOD(int index);

        public LOD[] GetLODs()
        {
            int count = lodCount;
            LOD[] lods = new LOD[count];
            for (int i = 0; i < count; ++i)
            {
                lods[i].screenRelativeTransitionHeight = GetLODHeight(i);
                lods[i].fadeTransitionWidth = GetLODFadeWidth(i);
                lods[i].renderers = GetLODRenderers(i);
            }
            return lods;
        }

        public void SetLODs(LOD[] lods)
        {
            int count = lods != null ? lods.Length : 0;
            float[] heights = new float[count];
            float[] widths = new float[count];
            int[] counts = new int[count];
            int total = 0;
            for (int i = 0; i < count; ++i)
            {
                heights[i] = lods[i].screenRelativeTransitionHeight;
                widths[i] = lods[i].fadeTransitionWidth;
                counts[i] = lods[i].renderers != null ? lods[i].renderers.Length : 0;
                total += counts[i];
            }
            Renderer[] renderers = new Renderer[total];
            int at = 0;
            for (int i = 0; i < count; ++i)
            {
                for (int j = 0; j < counts[i]; ++j)
                    renderers[at++] = lods[i].renderers[j];
            }
            SetLODsInternal(heights, widths, counts, renderers);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float GetLODHeight(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float GetLODFadeWidth(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Renderer[] GetLODRenderers(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void SetLODsInternal(float[] heights, float[] widths, int[] counts, Renderer[] renderers);
    }
}
