using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The transform of a user-interface element: a rectangle laid out inside the parent's from
    // two anchors (fractions of the parent's rectangle), the anchored position, the size delta
    // and the pivot. Setting a layout value moves the local position to match, and the other way
    // round (the engine keeps both in step). Main thread only.
    public sealed class RectTransform : Transform
    {
        RectTransform()
        {
        }

        // The rectangle in the transform's own space, relative to the pivot.
        public Rect rect
        {
            get { Rect value; INTERNAL_get_rect(out value); return value; }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rect(out Rect value);

        public Vector2 anchorMin
        {
            get { Vector2 value; INTERNAL_get_anchorMin(out value); return value; }
            set { INTERNAL_set_anchorMin(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_anchorMin(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_anchorMin(ref Vector2 value);

        public Vector2 anchorMax
        {
            get { Vector2 value; INTERNAL_get_anchorMax(out value); return value; }
            set { INTERNAL_set_anchorMax(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_anchorMax(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_anchorMax(ref Vector2 value);

        public Vector2 anchoredPosition
        {
            get { Vector2 value; INTERNAL_get_anchoredPosition(out value); return value; }
            set { INTERNAL_set_anchoredPosition(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_anchoredPosition(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_anchoredPosition(ref Vector2 value);

        public Vector2 sizeDelta
        {
            get { Vector2 value; INTERNAL_get_sizeDelta(out value); return value; }
            set { INTERNAL_set_sizeDelta(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_sizeDelta(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_sizeDelta(ref Vector2 value);

        public Vector2 pivot
        {
            get { Vector2 value; INTERNAL_get_pivot(out value); return value; }
            set { INTERNAL_set_pivot(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_pivot(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_pivot(ref Vector2 value);

        // The layout component that drives some of this transform's values, and which values
        // (a bit set). The engine does not store them yet: they read back as null and 0.
        internal extern Object drivenByObject
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        internal extern int drivenProperties
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Called by the engine (through its core class table) with the transform whose driven
        // properties must be applied again; the delivery to listeners comes with the canvas events.
        [RequiredByNativeCode]
        static void SendReapplyDrivenProperties(RectTransform driven)
        {
        }

        // ---- the parent property's warning ---------------------------------------------------

        internal const string kParentPropertyWarning =
            "A RectTransform re-parented through the parent property keeps its world position, " +
            "rotation and scale. Call SetParent(parent, false) to keep its local layout values instead.";

        // Logged once per assignment of Transform.parent on a rect transform, with the transform
        // as the log context.
        internal static void WarnParentPropertyUsed(Transform transform)
        {
            Debug.LogWarning(kParentPropertyWarning, transform);
        }
    }
}
