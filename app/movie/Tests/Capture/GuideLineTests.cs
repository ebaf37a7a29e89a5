using System.Collections.Generic;
using AppMovie;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppCaptureTests
{
    // The guide lines: drawing with the move filling, one line per colour, the dashes of each
    // speed and acceleration, the shared dash materials, and the lines kept with the movie.
    [TestFixture]
    public class GuideLineTests : CaptureFixture
    {
        protected SplineManager lines;
        int movieId;

        [SetUp]
        public void MakeLines()
        {
            movieId = MovieWithShotFrames(1);
            lines = MakeManager();
            Frame(true);
        }

        static readonly Vector3 Origin = new Vector3(0.1f, 0.2f, 10f);

        // A line of `points` points: the start twice, then one point per move of 1.5 steps.
        Spline DrawLine(int colour, int points)
        {
            lines.CurrentColor = colour;
            lines.StartDraw(Origin);
            for (int i = 1; i <= points - 3; ++i)
                lines.Draw(Origin + new Vector3(0.015f * i, 0f, 0f));
            lines.StopDrawing(Origin + new Vector3(0.015f * (points - 2), 0f, 0f));
            Assert.AreEqual(points, lines.CurrentSpline.VertexList.Count);
            return lines.CurrentSpline;
        }

        public static readonly object[] DashCases =
        {
            new object[] { 20, 1, 0, new[] { 0, 5, 7, 12, 14, 19 } },
            new object[] { 10, 5, 0, new[] { 0, 2, 4, 6 } },
            new object[] { 10, -1, 0, new[] { 0, 2, 4, 6 } },
            new object[] { 12, 0, 0, new[] { 0, 3, 5, 8 } },
            new object[] { 4, 1, 0, new int[0] },
            new object[] { 2, 2, 0, new int[0] },
            // Lengthening by 10 / 20 of a step per point.
            new object[] { 20, 0, 1, new[] { 0, 3, 5, 10 } },
            // Shortening from 13 steps by 10 / 40 of a step per point.
            new object[] { 40, 0, 2, new[] { 0, 13, 15, 24, 26, 32, 34, 38 } },
        };

        [TestCaseSource("DashCases")]
        public void DashesFollowSpeedAndAcceleration(int count, int speed, int acceleration, int[] ends)
        {
            List<int> found = new List<int>();
            foreach (KeyValuePair<int, int> range in Spline.DashRanges(count, speed, acceleration))
            {
                found.Add(range.Key);
                found.Add(range.Value);
            }
            Assert.AreEqual(ends, found.ToArray());
        }

        [Test]
        public void AMoveOfThreeAndAHalfStepsAddsTheThirdsAndTheEndAndASmallOneOnlyMovesTheEnd()
        {
            lines.CurrentColor = 2;
            lines.StartDraw(Origin);
            Spline spline = lines.CurrentSpline;
            Assert.AreEqual(new[] { Origin, Origin }, spline.VertexList.ToArray());
            Vector3 end = Origin + new Vector3(0.035f, 0f, 0f);
            lines.Draw(end);
            Vector3[] expected = { Origin, Origin, Origin + new Vector3(0.035f / 3f, 0f, 0f), Origin + new Vector3(0.07f / 3f, 0f, 0f), end };
            Assert.AreEqual(expected.Length, spline.VertexList.Count);
            for (int i = 0; i < expected.Length; ++i)
                Assert.Less(Vector3.Distance(expected[i], spline.VertexList[i]), 1e-5f, "point " + i);
            lines.Draw(end + new Vector3(0.005f, 0f, 0f));
            Assert.AreEqual(expected.Length, spline.VertexList.Count, "a small move adds nothing");
            Assert.AreEqual(end, lines.LastPoint);
            Assert.AreEqual(new Vector2(0.02f, 0.02f), spline.Width, "drawn lines take the manager's width");
        }

        [Test]
        public void AColoursSecondLineReplacesTheFirst()
        {
            Spline first = DrawLine(3, 10);
            Spline other = DrawLine(4, 10);
            Spline second = DrawLine(3, 12);
            Frame(true);
            Assert.IsTrue(first == null, "the first line's object is destroyed");
            Assert.AreEqual(new[] { other, second }, lines.splines.ToArray());
            List<SplineData> stored = movies.LoadMovieById(movieId).SplineList;
            Assert.AreEqual(new[] { other.Data, second.Data }, stored.ToArray());
            Assert.AreSame(second, lines.GetSpline(3));
            Assert.IsNull(lines.GetSpline(5));
        }

        [Test]
        public void AFinishedLineShowsOnlyItsDashesInItsColoursSharedMaterial()
        {
            lines.Speed = 1;
            Spline spline = DrawLine(2, 20);
            Assert.IsFalse(spline.lineRenderer.enabled);
            Assert.AreEqual(3, spline.dashMeshes.Count);
            Assert.AreEqual(3, spline.transform.childCount);
            Material material = lines.GetMaterialForColor(2);
            Assert.AreSame(material, lines.GetMaterialForColor(2));
            Assert.AreNotSame(material, lines.GetMaterialForColor(3));
            for (int i = 0; i < spline.transform.childCount; ++i)
                Assert.AreSame(material, spline.transform.GetChild(i).GetComponent<MeshRenderer>().sharedMaterial);
            Assert.AreEqual(lines.GetColor(2), material.GetColor("_Color"));
            Mesh mesh = spline.dashMeshes[0];
            Assert.AreEqual(new[] { 0, 1, 2, 1, 3, 2 }, mesh.triangles);
            Assert.AreEqual(0.02f, Vector3.Distance(mesh.vertices[0], mesh.vertices[1]), 1e-5f, "a dash as wide as the line");
        }

        [Test]
        public void AShortLineShowsNothing()
        {
            lines.Speed = 2;
            Spline spline = DrawLine(1, 5);
            Assert.AreEqual(0, spline.dashMeshes.Count);
            Assert.IsFalse(spline.lineRenderer.enabled);
        }

        [TestCase(0f, 0f, 0f, 0.3f, 0.1f, 0.2f)]
        [TestCase(1f, 2f, 3f, 2f, 4f, 6f)]
        [TestCase(1f, 2f, 3f, 1f, 2f, 3f)]
        public void PointsInLineWithTheOriginOrTogetherGiveADashWithoutWidth(float ax, float ay, float az, float bx, float by, float bz)
        {
            Spline spline = DrawLine(1, 3);
            Vector3[] quad = spline.MakeQuad(new Vector3(ax, ay, az), new Vector3(bx, by, bz), 0.5f);
            Assert.AreEqual(0f, Vector3.Distance(quad[0], quad[1]), 1e-6f);
            Assert.AreEqual(0f, Vector3.Distance(quad[2], quad[3]), 1e-6f);
        }

        [Test]
        public void ReStylingRebuildsTheColoursLineWithTheNewSpeed()
        {
            Spline first = DrawLine(5, 20);
            Assert.AreEqual(4, first.dashMeshes.Count, "speed 0: 0-3, 5-8, 10-13, 15-18");
            lines.Speed = 1;
            lines.UpdateSpline();
            Spline rebuilt = lines.CurrentSpline;
            Assert.AreNotSame(first, rebuilt);
            Assert.AreSame(first.Data, rebuilt.Data);
            Assert.AreEqual(3, rebuilt.dashMeshes.Count);
            Assert.AreEqual(new[] { rebuilt.Data }, movies.LoadMovieById(movieId).SplineList.ToArray());
        }

        [Test]
        public void LinesAreSavedWithTheMovieAndRebuiltWhenTheScreenOpens()
        {
            DrawLine(1, 12);
            DrawLine(6, 15);
            List<Vector3> points = new List<Vector3>(lines.splines[1].VertexList);
            Assert.AreEqual(TolvarEngine.ESaveResult.Ok, movies.Save(movies.SelectedMovie, false));
            movies.ClearMovieCache();
            MovieSave read = movies.LoadMovieById(movieId);
            Assert.AreEqual(2, read.SplineList.Count);
            Assert.AreEqual(new[] { 1, 6 }, new[] { read.SplineList[0].Color, read.SplineList[1].Color });
            Assert.AreEqual(points, read.SplineList[1].VertexList);
            Assert.AreEqual(new Vector2(0.02f, 0.02f), read.SplineList[1].Width);
            Object.DestroyImmediate(lines.gameObject);
            lines = MakeManager();
            Frame(true);
            Assert.AreEqual(2, lines.splines.Count);
            Assert.IsFalse(lines.splines[1].lineRenderer.enabled);
            Assert.AreEqual(points.Count, lines.splines[1].VertexList.Count);
        }

        [Test]
        public void StoredLinesWithAnUnknownColourOrAPointThatIsNoNumberAreDropped()
        {
            MovieSave movie = movies.SelectedMovie;
            movie.SplineList.Add(new SplineData { Color = 99, VertexList = new List<Vector3> { Origin, Origin } });
            movie.SplineList.Add(new SplineData { Color = 2, VertexList = new List<Vector3> { Origin, new Vector3(float.NaN, 0f, 0f) } });
            movie.SplineList.Add(new SplineData { Color = 3, Speed = 9, Acceleration = 7, VertexList = new List<Vector3> { Origin, Origin, Origin } });
            Object.DestroyImmediate(lines.gameObject);
            lines = MakeManager();
            Frame(true);
            Assert.AreEqual(1, lines.splines.Count);
            Assert.AreEqual(3, lines.splines[0].Color);
            Assert.AreEqual(1, movie.SplineList.Count);
            Assert.AreEqual(1, lines.splines[0].dashMeshes.Count, "speed 9 dashes 2 steps long, acceleration 7 none");
        }
    }
}
