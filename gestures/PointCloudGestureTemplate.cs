using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // A shape to recognise: points with stroke numbers, normalised by EndPoints into a box whose
    // longer side is 1, centred on the origin.
    public class PointCloudGestureTemplate : ScriptableObject
    {
        [SerializeField]
        List<int> strokeIds;
        [SerializeField]
        List<Vector2> positions;
        [SerializeField]
        int strokeCount;
        [SerializeField]
        Vector2 size;

        public Vector2 Size { get { return size; } }
        public float Width { get { return size.x; } }
        public float Height { get { return size.y; } }
        public int PointCount { get { return positions != null ? positions.Count : 0; } }
        public int StrokeCount { get { return strokeCount; } }

        void Awake()
        {
            EnsureLists();
        }

        void EnsureLists()
        {
            if (strokeIds == null)
                strokeIds = new List<int>();
            if (positions == null)
                positions = new List<Vector2>();
        }

        public void BeginPoints()
        {
            EnsureLists();
            positions.Clear();
            strokeIds.Clear();
            strokeCount = 0;
            size = Vector2.zero;
        }

        public void AddPoint(int strokeId, Vector2 position)
        {
            EnsureLists();
            strokeIds.Add(strokeId);
            positions.Add(position);
        }

        public void AddPoint(int strokeId, float x, float y)
        {
            AddPoint(strokeId, new Vector2(x, y));
        }

        // False, with a warning naming the template, when its points span no box (none, or all
        // in one place): such a shape cannot be scaled and is left as it was given.
        public bool EndPoints()
        {
            EnsureLists();
            if (!HasExtent())
            {
                Debug.LogWarning("The shape template " + name + " has no extent (its points coincide); it is not normalised", this);
                return false;
            }
            Normalize();
            strokeCount = new HashSet<int>(strokeIds).Count;
            return true;
        }

        // Whether the points span a box with a longer side above zero.
        public bool HasExtent()
        {
            if (positions == null || positions.Count == 0)
                return false;
            Vector2 min, max;
            Bounds(out min, out max);
            float side = Mathf.Max(max.x - min.x, max.y - min.y);
            return side > 0f && !float.IsInfinity(side) && !float.IsNaN(side);
        }

        void Bounds(out Vector2 min, out Vector2 max)
        {
            min = new Vector2(float.PositiveInfinity, float.PositiveInfinity);
            max = new Vector2(float.NegativeInfinity, float.NegativeInfinity);
            for (int i = 0; i < positions.Count; ++i)
            {
                min = Vector2.Min(min, positions[i]);
                max = Vector2.Max(max, positions[i]);
            }
        }

        void Normalize()
        {
            Vector2 min, max;
            Bounds(out min, out max);
            float s = 1f / Mathf.Max(max.x - min.x, max.y - min.y);
            size = new Vector2((max.x - min.x) * s, (max.y - min.y) * s);
            for (int i = 0; i < positions.Count; ++i)
                positions[i] = (positions[i] - min) * s - size / 2f;
        }

        public Vector2 GetPosition(int index) { return positions[index]; }
        public int GetStrokeId(int index) { return strokeIds[index]; }

        // A hook for the authoring tool; nothing to do at run time.
        public void MakeDirty()
        {
        }
    }
}
