using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace TerrainNUnitTests
{
    // Base of the terrain suites: terrain data assets and game objects made per test and
    // destroyed after it, and the private internal calls reached by reflection, as a caller that
    // bypasses the script checks would.
    public abstract class TerrainFixture
    {
        protected const string kHeightsOutOfBounds = "Trying to access out-of-bounds terrain height information.";
        protected const string kInvalidAlphamapArgument = "Invalid argument for GetAlphaMaps";
        protected const string kInvalidSetAlphamapArgument = "Invalid argument for SetAlphamaps";
        protected const string kInvalidDetailLayerArgument = "Invalid argument for SetDetailLayer";

        readonly List<Object> m_Made = new List<Object>();

        [TearDown]
        public void DestroyMade()
        {
            foreach (Object made in m_Made)
                if (made)
                    Engine.DestroyImmediate(made.GetInstanceID());
            m_Made.Clear();
        }

        // 33 x 33 heights over 32 x 10 x 32 metres.
        protected TerrainData MakeData()
        {
            TerrainData data = new TerrainData();
            m_Made.Add(data);
            data.size = new Vector3(32, 10, 32);
            return data;
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            m_Made.Add(gameObject);
            return gameObject;
        }

        // The exception an internal call raised, unwrapped from the reflection call.
        protected static System.Exception Internal(TerrainData data, string name, params object[] arguments)
        {
            MethodInfo method = typeof(TerrainData).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.IsNotNull(method, name);
            try
            {
                method.Invoke(data, arguments);
            }
            catch (TargetInvocationException e)
            {
                return e.InnerException;
            }
            return null;
        }

        protected static float[,] Filled(int height, int width, float value)
        {
            float[,] array = new float[height, width];
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    array[y, x] = value;
            return array;
        }

        protected static SplatPrototype[] TwoLayers()
        {
            return new[] { new SplatPrototype(), new SplatPrototype { tileSize = new Vector2(4, 8) } };
        }
    }
}
