using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A polyline drawn as a camera-facing ribbon through its points, its width and colour blended
    // from start to end. Main thread.
    public sealed class LineRenderer : Renderer
    {
        public void SetWidth(float start, float end)
        {
            INTERNAL_CALL_SetWidth(this, start, end);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetWidth(LineRenderer self, float start, float end);

        public void SetColors(Color start, Color end)
        {
            INTERNAL_CALL_SetColors(this, ref start, ref end);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetColors(LineRenderer self, ref Color start, ref Color end);

        // New points start at the origin; a negative count is logged and taken as 0.
        public void SetVertexCount(int count)
        {
            INTERNAL_CALL_SetVertexCount(this, count);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetVertexCount(LineRenderer self, int count);

        // An index outside the points is logged and changes nothing.
        public void SetPosition(int index, Vector3 position)
        {
            INTERNAL_CALL_SetPosition(this, index, ref position);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_SetPosition(LineRenderer self, int index, ref Vector3 position);

        // The first points, as many as the line has; null raises ArgumentException.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetPositions(Vector3[] positions);

        // Points in world space, or in the game object's local space.
        public extern bool useWorldSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
