using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.MeshApi
{
    [TestFixture]
    public class LineRendererTests : MeshFixture
    {
        LineRenderer NewLine()
        {
            return Keep(new GameObject("Line")).AddComponent<LineRenderer>();
        }

        [Test]
        public void PointsAndWidthsMakeTheBounds()
        {
            LineRenderer line = NewLine();
            line.SetVertexCount(3);
            line.SetPositions(new[] { new Vector3(0, 0, 0), new Vector3(10, 0, 0), new Vector3(10, 4, 0) });
            line.SetWidth(1, 1);
            Bounds bounds = line.bounds;
            NAssert.That(bounds.min.x, Is.LessThanOrEqualTo(0.0f));
            NAssert.That(bounds.max.x, Is.GreaterThanOrEqualTo(10.0f));
            NAssert.That(bounds.max.y, Is.GreaterThanOrEqualTo(4.0f));
            // One point moved far out widens them.
            line.SetPosition(1, new Vector3(50, 0, 0));
            NAssert.That(line.bounds.max.x, Is.GreaterThanOrEqualTo(50.0f));
        }

        [Test]
        public void BadCountsAndIndicesAreLoggedAndChangeNothing()
        {
            LineRenderer line = NewLine();
            line.SetVertexCount(2);
            line.SetPositions(new[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0) });
            var rows = new[]
            {
                new { call = (Action)(() => line.SetPosition(2, new Vector3(100, 0, 0))), message = "LineRenderer.SetPosition index out of bounds!" },
                new { call = (Action)(() => line.SetPosition(-1, new Vector3(100, 0, 0))), message = "LineRenderer.SetPosition index out of bounds!" },
                // More positions than points: the first ones are taken.
                new { call = (Action)(() => line.SetPositions(new[] { new Vector3(0, 0, 0), new Vector3(2, 0, 0), new Vector3(100, 0, 0) })), message = "LineRenderer.SetPosition index out of bounds!" },
            };
            foreach (var row in rows)
            {
                NAssert.AreEqual(new[] { row.message }, LoggedDuring(row.call));
                NAssert.That(line.bounds.max.x, Is.LessThan(50.0f), row.message);
            }
            NAssert.AreEqual(new[] { "LineRenderer.SetVertexCount: Vertex count can't be set to negative value!" },
                             LoggedDuring(() => line.SetVertexCount(-4)));
            ArgumentException error = NAssert.Throws<ArgumentException>(() => line.SetPositions(null));
            NAssert.AreEqual("positions is null", error.Message);
        }

        [Test]
        public void WorldSpaceFlagAndColours()
        {
            LineRenderer line = NewLine();
            NAssert.IsTrue(line.useWorldSpace);
            line.useWorldSpace = false;
            NAssert.IsFalse(line.useWorldSpace);
            line.SetColors(Color.red, Color.blue);
            Object.DestroyImmediate(line);
            NAssert.Throws<NullReferenceException>(() => line.SetColors(Color.red, Color.blue));
            NAssert.Throws<NullReferenceException>(() => line.SetVertexCount(1));
        }

        [Test]
        public void TrailFieldsAreStoredAsGiven()
        {
            TrailRenderer trail = Keep(new GameObject("Trail")).AddComponent<TrailRenderer>();
            trail.time = 2.5f;
            trail.startWidth = 0.75f;
            trail.endWidth = -1.0f;
            trail.autodestruct = true;
            NAssert.AreEqual(2.5f, trail.time);
            NAssert.AreEqual(0.75f, trail.startWidth);
            NAssert.AreEqual(-1.0f, trail.endWidth);
            NAssert.IsTrue(trail.autodestruct);
            trail.autodestruct = false;
            NAssert.IsFalse(trail.autodestruct);
            trail.Clear();
        }
    }
}
