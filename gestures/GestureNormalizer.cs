using System.Collections.Generic;
using VuzerAroved;

namespace GestureKitScripts
{
    // Resamples a path to n points, scales it into a unit box and centres it. Its two lists are
    // reused on every call: Apply's result is overwritten by the next call, so callers copy it.
    // Main thread only, not re-entrant.
    public class GestureNormalizer
    {
        List<Point> normalizedPoints = new List<Point>();
        List<Point> workingPoints = new List<Point>();

        public List<Point> Apply(List<Point> points, int n)
        {
            normalizedPoints = Resample(points, n);
            Scale(normalizedPoints);
            TranslateToOrigin(normalizedPoints);
            return normalizedPoints;
        }

        // Points spaced evenly along each stroke; never interpolated across a change of stroke.
        public List<Point> Resample(List<Point> points, int n)
        {
            float interval = PathLength(points) / (n - 1);
            normalizedPoints.Clear();
            normalizedPoints.Add(points[0]);
            workingPoints.Clear();
            workingPoints.AddRange(points);
            float walked = 0f;
            for (int i = 1; i < workingPoints.Count; ++i)
            {
                Point previous = workingPoints[i - 1];
                Point current = workingPoints[i];
                if (previous.StrokeId != current.StrokeId)
                    continue;
                float d = Vector2.Distance(previous.Position, current.Position);
                if (walked + d > interval)
                {
                    Vector2 q = Vector2.Lerp(previous.Position, current.Position, (interval - walked) / d);
                    Point inserted = new Point(previous.StrokeId, q);
                    normalizedPoints.Add(inserted);
                    workingPoints.Insert(i, inserted);
                    walked = 0f;
                }
                else
                {
                    walked += d;
                }
            }
            // Rounding can leave the last interval a little short.
            if (normalizedPoints.Count == n - 1)
                normalizedPoints.Add(workingPoints[workingPoints.Count - 1]);
            return normalizedPoints;
        }

        public void Scale(List<Point> points)
        {
            Vector2 min = new Vector2(float.PositiveInfinity, float.PositiveInfinity);
            Vector2 max = new Vector2(float.NegativeInfinity, float.NegativeInfinity);
            for (int i = 0; i < points.Count; ++i)
            {
                min = Vector2.Min(min, points[i].Position);
                max = Vector2.Max(max, points[i].Position);
            }
            float s = 1f / Mathf.Max(max.x - min.x, max.y - min.y);
            for (int i = 0; i < points.Count; ++i)
                points[i] = new Point(points[i].StrokeId, (points[i].Position - min) * s);
        }

        public void TranslateToOrigin(List<Point> points)
        {
            Vector2 centroid = Centroid(points);
            for (int i = 0; i < points.Count; ++i)
                points[i] = new Point(points[i].StrokeId, points[i].Position - centroid);
        }

        // Only pairs of the same stroke count.
        public float PathLength(List<Point> points)
        {
            float length = 0f;
            for (int i = 1; i < points.Count; ++i)
            {
                if (points[i].StrokeId == points[i - 1].StrokeId)
                    length += Vector2.Distance(points[i - 1].Position, points[i].Position);
            }
            return length;
        }

        public Vector2 Centroid(List<Point> points)
        {
            Vector2 sum = Vector2.zero;
            for (int i = 0; i < points.Count; ++i)
                sum += points[i].Position;
            return sum / points.Count;
        }
    }
}
