using System.Collections.Generic;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace GestureKitScripts
{
    // A drawn shape, sampled while the fingers are down and matched against the templates when
    // they lift: both clouds are resampled to 32 points, scaled and centred, and compared by a
    // greedy nearest-point matching. Main thread only: the matching flags and the normalizer's
    // lists are shared and reused.
    [AddComponentMenu("GestureKit/Gestures/PointCloud Recognizer")]
    public class PointCloudRegognizer : DiscreteGestureRecognizer<PointCloudGesture>
    {
        public const int CloudSize = 32;

        public float minDistanceBetweenSamples = 5.0f;
        public float maxMatchDistance = 3.5f;
        public List<PointCloudGestureTemplate> templates = new List<PointCloudGestureTemplate>();

        GestureNormalizer normalizer;
        List<NormalizedTemplate> normalizedTemplates;
        PointCloudGesture debugLastGesture;
        NormalizedTemplate debugLastMatch;

        static bool[] s_MatchedFlags = new bool[CloudSize];

        public override string GetDefaultEventMessageName() { return "OnCustomGesture"; }

        protected override void Awake()
        {
            base.Awake();
            normalizer = new GestureNormalizer();
            normalizedTemplates = new List<NormalizedTemplate>();
            for (int i = 0; i < templates.Count; ++i)
                AddTemplate(templates[i]);
        }

        public NormalizedTemplate FindNormalizedTemplate(PointCloudGestureTemplate template)
        {
            for (int i = 0; i < normalizedTemplates.Count; ++i)
            {
                if (normalizedTemplates[i].Source == template)
                    return normalizedTemplates[i];
            }
            return null;
        }

        // Refuses, with a warning naming it, a template added twice, one whose points span no
        // box (it would normalise to not-a-number) and one that does not resample to 32 points.
        public bool AddTemplate(PointCloudGestureTemplate template)
        {
            if (template == null)
            {
                Debug.LogWarning("The shape recognizer " + this + " was given no template", this);
                return false;
            }
            if (FindNormalizedTemplate(template) != null)
            {
                Debug.LogWarning("The shape template " + template.name + " is already added to " + this, this);
                return false;
            }
            if (!template.HasExtent())
            {
                Debug.LogWarning("The shape template " + template.name + " has no extent (its points coincide); it is not added", this);
                return false;
            }
            List<Point> points = new List<Point>(template.PointCount);
            for (int i = 0; i < template.PointCount; ++i)
                points.Add(new Point(template.GetStrokeId(i), template.GetPosition(i)));
            List<Point> cloud = Normalize(points);
            if (cloud.Count != CloudSize)
            {
                Debug.LogWarning("The shape template " + template.name + " resamples to " + cloud.Count + " points, not " + CloudSize + "; it is not added", this);
                return false;
            }
            NormalizedTemplate entry = new NormalizedTemplate();
            entry.Source = template;
            entry.Points = cloud;
            normalizedTemplates.Add(entry);
            return true;
        }

        public List<Point> Normalize(List<Point> points)
        {
            return new List<Point>(normalizer.Apply(points, CloudSize));
        }

        protected override void OnBegin(PointCloudGesture gesture, IFingerList touches)
        {
            gesture.StartPosition = touches.GetAverageStartPosition();
            gesture.Position = touches.GetAveragePosition();
            gesture.RawPoints.Clear();
            gesture.RawPoints.Add(new Point(0, gesture.Position));
        }

        protected override GestureRecognitionState OnRecognize(PointCloudGesture gesture, IFingerList touches)
        {
            if (touches.Count != RequiredFingerCount)
            {
                if (touches.Count < RequiredFingerCount && RecognizePointCloud(gesture))
                    return GestureRecognitionState.Ended;
                return GestureRecognitionState.Failed;
            }
            gesture.Position = touches.GetAveragePosition();
            Vector2 last = gesture.RawPoints[gesture.RawPoints.Count - 1].Position;
            if ((gesture.Position - last).sqrMagnitude > minDistanceBetweenSamples * minDistanceBetweenSamples)
                gesture.RawPoints.Add(new Point(0, gesture.Position));
            return GestureRecognitionState.InProgress;
        }

        // The earlier template wins a tie; a score of 0 (no template, or a distance of
        // maxMatchDistance or more) is no match.
        public bool RecognizePointCloud(PointCloudGesture gesture)
        {
            debugLastGesture = gesture;
            gesture.RecognizedTemplate = null;
            gesture.MatchDistance = 0f;
            gesture.MatchScore = 0f;
            gesture.NormalizedPoints.Clear();
            if (gesture.RawPoints.Count < 2)
                return false;
            gesture.NormalizedPoints.AddRange(normalizer.Apply(gesture.RawPoints, CloudSize));
            float best = float.PositiveInfinity;
            for (int i = 0; i < normalizedTemplates.Count; ++i)
            {
                NormalizedTemplate entry = normalizedTemplates[i];
                float d = GreedyCloudMatch(gesture.NormalizedPoints, entry.Points);
                if (d < best)
                {
                    gesture.RecognizedTemplate = entry.Source;
                    debugLastMatch = entry;
                    best = d;
                }
            }
            if (gesture.RecognizedTemplate != null)
            {
                gesture.MatchDistance = best;
                gesture.MatchScore = Mathf.Max((maxMatchDistance - best) / maxMatchDistance, 0f);
            }
            return gesture.MatchScore > 0f;
        }

        public static float GreedyCloudMatch(List<Point> points, List<Point> templatePoints)
        {
            int n = points.Count;
            if (n < 1)
                return float.PositiveInfinity;
            int step = Mathf.FloorToInt(Mathf.Pow(n, 0.5f));
            float min = float.PositiveInfinity;
            for (int start = 0; start < n; start += step)
            {
                min = Mathf.Min(min, CloudDistance(points, templatePoints, start));
                min = Mathf.Min(min, CloudDistance(templatePoints, points, start));
            }
            return min;
        }

        // Clouds of different sizes cannot be paired point for point: they are no match.
        public static float CloudDistance(List<Point> points1, List<Point> points2, int startIndex)
        {
            int n = points1.Count;
            if (n != points2.Count || n == 0)
                return float.PositiveInfinity;
            ResetMatched(n);
            float sum = 0f;
            int i = startIndex;
            do
            {
                int index = NearestUnmatched(points1[i].Position, points2, n);
                s_MatchedFlags[index] = true;
                float weight = 1f - ((i - startIndex + n) % n) / (float)n;
                sum += weight * Vector2.Distance(points1[i].Position, points2[index].Position);
                i = (i + 1) % n;
            }
            while (i != startIndex);
            return sum;
        }

        // A strictly smaller distance replaces the candidate, so the lowest index wins a tie.
        static int NearestUnmatched(Vector2 position, List<Point> points, int n)
        {
            int index = -1;
            float min = float.PositiveInfinity;
            for (int j = 0; j < n; ++j)
            {
                if (s_MatchedFlags[j])
                    continue;
                float d = Vector2.Distance(position, points[j].Position);
                if (index < 0 || d < min)
                {
                    min = d;
                    index = j;
                }
            }
            return index;
        }

        public static void ResetMatched(int count)
        {
            if (s_MatchedFlags.Length < count)
                s_MatchedFlags = new bool[count];
            for (int i = 0; i < count; ++i)
                s_MatchedFlags[i] = false;
        }

        void OnDrawGizmosSelected()
        {
            if (debugLastMatch != null)
            {
                Gizmos.color = Color.yellow;
                DrawNormalizedPointCloud(debugLastMatch.Points, 15f);
            }
            if (debugLastGesture != null)
            {
                Gizmos.color = Color.green;
                DrawNormalizedPointCloud(debugLastGesture.NormalizedPoints, 15f);
            }
        }

        void DrawNormalizedPointCloud(List<Point> points, float scale)
        {
            for (int i = 0; i < points.Count; ++i)
            {
                Gizmos.DrawWireSphere(scale * (Vector3)points[i].Position, 0.01f);
                if (i > 0)
                    Gizmos.DrawLine(scale * (Vector3)points[i - 1].Position, scale * (Vector3)points[i].Position);
            }
        }
    }
}
