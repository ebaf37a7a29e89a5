using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using GestureKitScripts;
using NUnit.Framework;
using VuzerAroved;

namespace GestureKitTests
{
    // Drawn shapes against point-cloud templates, and the templates' refusals.
    [TestFixture]
    public class PointCloudTests : GestureFixture
    {
        readonly List<Object> assets = new List<Object>();

        [TearDown]
        public void DestroyAssets()
        {
            foreach (Object asset in assets)
            {
                if (asset != null)
                    Object.DestroyImmediate(asset);
            }
            assets.Clear();
        }

        static Vector2[] Circle(Vector2 centre, float radius, int count)
        {
            Vector2[] points = new Vector2[count + 1];
            for (int i = 0; i <= count; ++i)
            {
                float a = 2f * Mathf.PI * i / count;
                points[i] = centre + radius * new Vector2(Mathf.Cos(a), Mathf.Sin(a));
            }
            return points;
        }

        static Vector2[] Square(Vector2 corner, float side, int perSide)
        {
            List<Vector2> points = new List<Vector2>();
            Vector2[] corners = { corner, corner + new Vector2(side, 0f), corner + new Vector2(side, side), corner + new Vector2(0f, side), corner };
            for (int c = 0; c < 4; ++c)
            {
                for (int i = 0; i < perSide; ++i)
                    points.Add(Vector2.Lerp(corners[c], corners[c + 1], i / (float)perSide));
            }
            points.Add(corner);
            return points.ToArray();
        }

        PointCloudGestureTemplate Template(string name, Vector2[] points, bool end = true)
        {
            PointCloudGestureTemplate template = ScriptableObject.CreateInstance<PointCloudGestureTemplate>();
            template.name = name;
            assets.Add(template);
            template.BeginPoints();
            foreach (Vector2 point in points)
                template.AddPoint(0, point);
            if (end)
                Assert.IsTrue(template.EndPoints(), "the template " + name + " normalises");
            return template;
        }

        PointCloudRegognizer MakeRecognizer(params PointCloudGestureTemplate[] templates)
        {
            MakeKit();
            GameObject host = Make("Shapes");
            Engine.ActivateGameObject(host, false);
            PointCloudRegognizer recognizer = AddRecognizer<PointCloudRegognizer>(host);
            recognizer.templates.AddRange(templates);
            Engine.ActivateGameObject(host, true);
            return recognizer;
        }

        void Draw(Vector2[] path)
        {
            Down(0, path[0].x, path[0].y);
            Frame();
            for (int i = 1; i < path.Length; ++i)
            {
                Move(0, path[i].x, path[i].y);
                Frame();
            }
            Up(0);
            Frame();
        }

        static List<Point> Points(Vector2[] path)
        {
            return path.Select(p => new Point(0, p)).ToList();
        }

        [Test]
        public void ADrawnCircleIsTheCircle()
        {
            PointCloudRegognizer recognizer = MakeRecognizer(
                Template("square", Square(Vector2.zero, 1f, 8)), Template("circle", Circle(Vector2.zero, 1f, 32)));
            Draw(Circle(new Vector2(400f, 300f), 120f, 40));
            PointCloudGesture gesture = recognizer.Gestures[0];
            Assert.AreEqual(GestureRecognitionState.Ended, gesture.State);
            Assert.AreEqual("circle", gesture.RecognizedTemplate.name);
            Assert.Greater(gesture.MatchScore, 0.5f);
            Assert.AreEqual(PointCloudRegognizer.CloudSize, gesture.NormalizedPoints.Count);
            Assert.IsTrue(gesture.RawPoints.All(p => p.StrokeId == 0));
        }

        [Test]
        public void APerfectMatchScoresOne()
        {
            Vector2[] path = Square(new Vector2(100f, 100f), 200f, 10);
            PointCloudRegognizer recognizer = MakeRecognizer(Template("same square", path));
            Draw(path);
            PointCloudGesture gesture = recognizer.Gestures[0];
            Assert.AreEqual(GestureRecognitionState.Ended, gesture.State);
            Assert.AreEqual(1f, gesture.MatchScore, 1e-4f);
            Assert.AreEqual(0f, gesture.MatchDistance, 1e-3f);
        }

        [Test]
        public void TiesGoToTheFirstTemplate()
        {
            Vector2[] path = Circle(Vector2.zero, 1f, 24);
            PointCloudRegognizer recognizer = MakeRecognizer(Template("first", path), Template("second", path));
            Draw(Circle(new Vector2(300f, 300f), 100f, 30));
            Assert.AreEqual("first", recognizer.Gestures[0].RecognizedTemplate.name);
        }

        // The score falls to 0 at maxMatchDistance: (max as a multiple of the distance, score).
        [TestCase(1f, 0f, false)]
        [TestCase(0.5f, 0f, false)]
        [TestCase(2f, 0.5f, true)]
        public void TheScoreFallsToZeroAtTheMaximum(float maxOverDistance, float score, bool recognised)
        {
            PointCloudRegognizer recognizer = MakeRecognizer(Template("square", Square(Vector2.zero, 1f, 8)));
            PointCloudGesture gesture = new PointCloudGesture();
            gesture.RawPoints.AddRange(Points(Circle(Vector2.zero, 50f, 30)));
            recognizer.RecognizePointCloud(gesture);
            float distance = gesture.MatchDistance;
            Assert.Greater(distance, 0f);
            recognizer.maxMatchDistance = distance * maxOverDistance;
            Assert.AreEqual(recognised, recognizer.RecognizePointCloud(gesture));
            Assert.AreEqual(score, gesture.MatchScore, 1e-4f);
        }

        [Test]
        public void ASingleSampleFailsWithoutMatching()
        {
            PointCloudRegognizer recognizer = MakeRecognizer(Template("circle", Circle(Vector2.zero, 1f, 32)));
            Draw(new[] { new Vector2(100f, 100f), new Vector2(103f, 100f) });
            PointCloudGesture gesture = recognizer.Gestures[0];
            Assert.AreEqual(1, gesture.RawPoints.Count, "samples are 5 px apart whatever the density");
            Assert.AreEqual(GestureRecognitionState.Failed, gesture.State);
            Assert.IsNull(gesture.RecognizedTemplate);
        }

        [Test]
        public void SizeAndPlaceDoNotChangeTheCloudAndProportionsStay()
        {
            GestureNormalizer normalizer = new GestureNormalizer();
            List<Point> small = new List<Point>(normalizer.Apply(Points(Square(Vector2.zero, 1f, 5)), 32));
            List<Point> large = new List<Point>(normalizer.Apply(Points(Square(new Vector2(300f, 200f), 250f, 5)), 32));
            Assert.AreEqual(32, small.Count);
            for (int i = 0; i < small.Count; ++i)
                Assert.AreEqual(0f, Vector2.Distance(small[i].Position, large[i].Position), 1e-4f, "point " + i);
            PointCloudGestureTemplate wide = Template("wide", new[] { new Vector2(0f, 0f), new Vector2(40f, 0f), new Vector2(40f, 20f) });
            Assert.AreEqual(new Vector2(1f, 0.5f), wide.Size);
            Assert.AreEqual(new Vector2(-0.5f, -0.25f), wide.GetPosition(0));
        }

        [Test]
        public void ResamplingNeverCrossesStrokes()
        {
            GestureNormalizer normalizer = new GestureNormalizer();
            List<Point> twoStrokes = new List<Point>
            {
                new Point(0, 0f, 0f), new Point(0, 10f, 0f), new Point(1, 0f, 10f), new Point(1, 10f, 10f),
            };
            Assert.AreEqual(20f, normalizer.PathLength(twoStrokes));
            List<Point> resampled = normalizer.Resample(twoStrokes, 32);
            Assert.AreEqual(32, resampled.Count);
            Assert.IsTrue(resampled.All(p => p.Position.y == 0f || p.Position.y == 10f), "no point between the strokes");
        }

        [Test]
        public void CloudsOfDifferentSizesAreNoMatch()
        {
            List<Point> a = Points(Circle(Vector2.zero, 1f, 31));
            List<Point> b = Points(Circle(Vector2.zero, 1f, 20));
            Assert.AreEqual(32, a.Count);
            Assert.AreEqual(float.PositiveInfinity, PointCloudRegognizer.CloudDistance(a, b, 0));
            Assert.AreEqual(float.PositiveInfinity, PointCloudRegognizer.CloudDistance(b, a, 0));
            Assert.AreEqual(float.PositiveInfinity, PointCloudRegognizer.GreedyCloudMatch(a, b));
            Assert.AreEqual(0f, PointCloudRegognizer.GreedyCloudMatch(a, a));
        }

        [Test]
        public void TemplatesWithoutExtentOrThirtyTwoPointsAreRefused()
        {
            PointCloudGestureTemplate dot = Template("dot", new[] { new Vector2(3f, 4f), new Vector2(3f, 4f) }, false);
            string[] lines = Logged(() => Assert.IsFalse(dot.EndPoints()));
            Assert.IsTrue(lines.Any(line => line.Contains("dot")), "the warning names the template");
            Assert.AreEqual(new Vector2(3f, 4f), dot.GetPosition(0), "nothing is lost or made not-a-number");
            PointCloudGestureTemplate scattered = ScriptableObject.CreateInstance<PointCloudGestureTemplate>();
            scattered.name = "scattered";
            assets.Add(scattered);
            scattered.BeginPoints();
            scattered.AddPoint(0, 0f, 0f);
            scattered.AddPoint(1, 1f, 0f);
            scattered.AddPoint(2, 0f, 1f);
            Assert.IsTrue(scattered.EndPoints());
            Assert.AreEqual(3, scattered.StrokeCount);
            PointCloudGestureTemplate circle = Template("circle", Circle(Vector2.zero, 1f, 16));
            PointCloudRegognizer recognizer = MakeRecognizer();
            Assert.IsFalse(recognizer.AddTemplate(dot));
            Assert.IsFalse(recognizer.AddTemplate(scattered), "three single-point strokes do not resample to 32 points");
            Assert.IsTrue(recognizer.AddTemplate(circle));
            Assert.IsFalse(recognizer.AddTemplate(circle), "a template added twice");
            Assert.IsNotNull(recognizer.FindNormalizedTemplate(circle));
            Assert.IsNull(recognizer.FindNormalizedTemplate(dot));
        }

        static string[] Logged(System.Action body)
        {
            Engine.BeginScriptComponentLog();
            string[] lines;
            try
            {
                body();
            }
            finally
            {
                lines = Engine.EndScriptComponentLog();
            }
            return lines;
        }
    }
}
