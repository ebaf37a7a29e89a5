using System.Collections;
using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    // The kit's finger collection. Lists handed to recognizers are views (the kit's touches, a
    // cluster's fingers): nothing here copies them.
    public class FingerList : IFingerList
    {
        [SerializeField]
        List<Finger> list;

        // Shared for the whole program, so averaging allocates nothing.
        static readonly FingerPropertyGetterDelegate<Vector2> s_StartPosition = f => f.StartPosition;
        static readonly FingerPropertyGetterDelegate<Vector2> s_Position = f => f.Position;
        static readonly FingerPropertyGetterDelegate<Vector2> s_PreviousPosition = f => f.PreviousPosition;
        static readonly FingerPropertyGetterDelegate<float> s_DistanceFromStart = f => f.DistanceFromStart;

        public FingerList()
        {
            list = new List<Finger>();
        }

        // Wraps the list itself; changes through either are seen by both.
        public FingerList(List<Finger> fingers)
        {
            list = fingers;
        }

        public Finger this[int index] { get { return list[index]; } }
        public int Count { get { return list.Count; } }

        public void Add(Finger finger) { list.Add(finger); }
        public void AddRange(IEnumerable<Finger> fingers) { list.AddRange(fingers); }
        public bool Remove(Finger finger) { return list.Remove(finger); }
        public bool Contains(Finger finger) { return list.Contains(finger); }
        public void Clear() { list.Clear(); }

        public List<Finger>.Enumerator GetEnumerator() { return list.GetEnumerator(); }
        IEnumerator<Finger> IEnumerable<Finger>.GetEnumerator() { return list.GetEnumerator(); }
        IEnumerator IEnumerable.GetEnumerator() { return list.GetEnumerator(); }

        public Vector2 GetAverageStartPosition() { return AverageVector(s_StartPosition); }
        public Vector2 GetAveragePosition() { return AverageVector(s_Position); }
        public Vector2 GetAveragePreviousPosition() { return AverageVector(s_PreviousPosition); }
        public float GetAverageDistanceFromStart() { return AverageFloat(s_DistanceFromStart); }

        // Smallest start time; the earlier entry wins a tie.
        public Finger GetOldest()
        {
            Finger oldest = null;
            for (int i = 0; i < list.Count; ++i)
            {
                if (oldest == null || list[i].StarTime < oldest.StarTime)
                    oldest = list[i];
            }
            return oldest;
        }

        public bool AllMoving()
        {
            if (list.Count == 0)
                return false;
            for (int i = 0; i < list.Count; ++i)
            {
                if (!list[i].IsMoving)
                    return false;
            }
            return true;
        }

        // Every finger's way from its start within the tolerance of the first finger's; a finger
        // still at its start has no way and fails.
        public bool MovingInSameDirection(float tolerance)
        {
            if (list.Count < 2)
                return true;
            float minDot = Mathf.Max(0.1f, 1f - tolerance);
            Vector2 reference = (list[0].Position - list[0].StartPosition).normalized;
            for (int i = 1; i < list.Count; ++i)
            {
                Vector2 way = (list[i].Position - list[i].StartPosition).normalized;
                if (Vector2.Dot(reference, way) < minDot)
                    return false;
            }
            return true;
        }

        Vector2 AverageVector(FingerPropertyGetterDelegate<Vector2> getter)
        {
            Vector2 sum = Vector2.zero;
            if (list.Count == 0)
                return sum;
            for (int i = 0; i < list.Count; ++i)
                sum += getter(list[i]);
            return sum / list.Count;
        }

        float AverageFloat(FingerPropertyGetterDelegate<float> getter)
        {
            if (list.Count == 0)
                return 0f;
            float sum = 0f;
            for (int i = 0; i < list.Count; ++i)
                sum += getter(list[i]);
            return sum / list.Count;
        }
    }
}
