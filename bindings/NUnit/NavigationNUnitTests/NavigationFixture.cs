using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace NavigationNUnitTests
{
    // Game objects made per test, destroyed after it, and the navigation mesh gone again. Suites
    // that walk on a mesh load the host's grid: 6 x 3 unit cells from the origin, a wall where
    // x is 3 and z below 2, so the way from (2.5, 0.5) to (4.5, 0.5), either side of the wall,
    // turns round the wall's two far corners.
    public abstract class NavigationFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        protected static readonly Vector3 kStart = new Vector3(2.5f, 0, 0.5f);
        protected static readonly Vector3 kEnd = new Vector3(4.5f, 0, 0.5f);
        protected static readonly Vector3[] kCorners = { kStart, new Vector3(3, 0, 2), new Vector3(4, 0, 2), kEnd };

        [TearDown]
        public void DestroyMadeObjects()
        {
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Engine.UnloadNavigationGrid();
        }

        // The grid above; cells from x = areaFromX on are area 2 ("Jump", cost 2).
        protected static void LoadGrid(int areaFromX = 99)
        {
            Assert.IsTrue(Engine.LoadNavigationGrid(6, 3, 3, 2, areaFromX), "the grid loads");
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected GameObject MakeObject(string name, Vector3 position)
        {
            GameObject gameObject = Keep(new GameObject(name));
            gameObject.transform.position = position;
            return gameObject;
        }

        protected static void AreClose(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-4f, what + ".x");
            Assert.AreEqual(expected.y, actual.y, 1e-4f, what + ".y");
            Assert.AreEqual(expected.z, actual.z, 1e-4f, what + ".z");
        }

        protected static void AreClose(Vector3[] expected, Vector3[] actual, string what)
        {
            Assert.AreEqual(expected.Length, actual.Length, what + " count: " + string.Join(" ", System.Array.ConvertAll(actual, v => v.ToString("F3"))));
            for (int i = 0; i < expected.Length; i++)
                AreClose(expected[i], actual[i], what + "[" + i + "]");
        }
    }
}
