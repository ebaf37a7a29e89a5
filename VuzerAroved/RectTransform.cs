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
        public enum Edge
        {
            Left = 0,
            Right = 1,
            Top = 2,
            Bottom = 3,
        }

        public enum Axis
        {
            Horizontal = 0,
            Vertical = 1,
        }

        public delegate void ReapplyDrivenProperties(RectTransform driven);

        // Raised by the engine (through SendReapplyDrivenProperties) when a rect transform is
        // loaded or deactivated, so the layout components driving it apply their values again.
        public static event ReapplyDrivenProperties reapplyDrivenProperties;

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

        // ---- derived values (script side, from the five stored vectors) -----------------------

        public Vector3 anchoredPosition3D
        {
            get
            {
                Vector2 position = anchoredPosition;
                return new Vector3(position.x, position.y, localPosition.z);
            }
            set
            {
                anchoredPosition = new Vector2(value.x, value.y);
                Vector3 local = localPosition;
                local.z = value.z;
                localPosition = local;
            }
        }

        // The lower-left corner relative to the lower-left anchor.
        public Vector2 offsetMin
        {
            get { return anchoredPosition - Vector2.Scale(sizeDelta, pivot); }
            set
            {
                Vector2 change = value - (anchoredPosition - Vector2.Scale(sizeDelta, pivot));
                sizeDelta -= change;
                anchoredPosition += Vector2.Scale(change, Vector2.one - pivot);
            }
        }

        // The upper-right corner relative to the upper-right anchor.
        public Vector2 offsetMax
        {
            get { return anchoredPosition + Vector2.Scale(sizeDelta, Vector2.one - pivot); }
            set
            {
                Vector2 change = value - (anchoredPosition + Vector2.Scale(sizeDelta, Vector2.one - pivot));
                sizeDelta += change;
                anchoredPosition += Vector2.Scale(change, pivot);
            }
        }

        // Lower left, upper left, upper right, lower right of rect in the transform's own space;
        // elements past the fourth are left alone.
        public void GetLocalCorners(Vector3[] fourCornersArray)
        {
            if (fourCornersArray == null || fourCornersArray.Length < 4)
            {
                Debug.LogError("Calling GetLocalCorners with an array that is null or has less than 4 elements.");
                return;
            }
            Rect r = rect;
            float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
            fourCornersArray[0] = new Vector3(x0, y0, 0.0f);
            fourCornersArray[1] = new Vector3(x0, y1, 0.0f);
            fourCornersArray[2] = new Vector3(x1, y1, 0.0f);
            fourCornersArray[3] = new Vector3(x1, y0, 0.0f);
        }

        // The local corners in world space.
        public void GetWorldCorners(Vector3[] fourCornersArray)
        {
            if (fourCornersArray == null || fourCornersArray.Length < 4)
            {
                Debug.LogError("Calling GetWorldCorners with an array that is null or has less than 4 elements.");
                return;
            }
            GetLocalCorners(fourCornersArray);
            for (int i = 0; i < 4; i++)
                fourCornersArray[i] = TransformPoint(fourCornersArray[i]);
        }

        internal Rect GetRectInParentSpace()
        {
            Rect r = rect;
            Vector2 offset = offsetMin + Vector2.Scale(pivot, r.size);
            Transform parentTransform = parent;
            if (parentTransform)
            {
                RectTransform parentRect = parentTransform.GetComponent<RectTransform>();
                if (parentRect)
                    offset += Vector2.Scale(anchorMin, parentRect.rect.size);
            }
            r.x += offset.x;
            r.y += offset.y;
            return r;
        }

        // Anchors the rectangle to one edge of the parent (both anchors on that edge), sized
        // along the edge's axis and inset from it. An edge outside 0 .. 3 acts as Left.
        public void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size)
        {
            int axis = (edge == Edge.Top || edge == Edge.Bottom) ? 1 : 0;
            bool end = edge == Edge.Top || edge == Edge.Right;
            float anchorValue = end ? 1.0f : 0.0f;

            Vector2 anchor = anchorMin;
            anchor[axis] = anchorValue;
            anchorMin = anchor;
            anchor = anchorMax;
            anchor[axis] = anchorValue;
            anchorMax = anchor;

            Vector2 size2 = sizeDelta;
            size2[axis] = size;
            sizeDelta = size2;

            Vector2 position = anchoredPosition;
            position[axis] = end ? -inset - size * (1.0f - pivot[axis]) : inset + size * pivot[axis];
            anchoredPosition = position;
        }

        // Sizes the rectangle along the axis to `size` with the anchors as they are; an axis
        // other than 0 or 1 fails in the vector indexer.
        public void SetSizeWithCurrentAnchors(Axis axis, float size)
        {
            int i = (int)axis;
            Vector2 size2 = sizeDelta;
            size2[i] = size - GetParentSize()[i] * (anchorMax[i] - anchorMin[i]);
            sizeDelta = size2;
        }

        Vector2 GetParentSize()
        {
            RectTransform parentRect = parent as RectTransform;
            if (!parentRect)
                return Vector2.zero;
            return parentRect.rect.size;
        }

        // The layout component that drives some of this transform's values, and which values.
        // A player keeps neither (they serve the editing environment): they read back as null
        // and None whatever was set.
        public extern Object drivenByObject
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern DrivenTransformProperties drivenProperties
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Called by the engine (through its core class table) with the transform whose driven
        // properties must be applied again.
        [RequiredByNativeCode]
        internal static void SendReapplyDrivenProperties(RectTransform driven)
        {
            ReapplyDrivenProperties handlers = reapplyDrivenProperties;
            if (handlers != null)
                handlers(driven);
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
