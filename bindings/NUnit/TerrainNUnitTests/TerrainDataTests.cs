using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace TerrainNUnitTests
{
    // TerrainData's heights, details, trees and alphamaps through the script API, with the
    // script-side checks and the native refusals of rectangles outside the grid and short arrays.
    [TestFixture]
    public class TerrainDataTests : TerrainFixture
    {
        [Test]
        public void ANewAssetHas33SamplesAndHeightsRoundTrip()
        {
            TerrainData data = MakeData();
            Assert.AreEqual(33, data.heightmapResolution);
            Assert.AreEqual(33, data.heightmapWidth);
            Assert.AreEqual(new Vector3(1, 10, 1), data.heightmapScale);
            Assert.AreEqual(new Vector3(32, 10, 32), data.size);

            float[,] heights = new float[33, 33];
            for (int y = 0; y < 33; y++)
                for (int x = 0; x < 33; x++)
                    heights[y, x] = x / 32f;
            data.SetHeights(0, 0, heights);
            float[,] back = data.GetHeights(0, 0, 33, 33);
            Assert.AreEqual(33, back.GetLength(0));
            Assert.AreEqual(33, back.GetLength(1));
            Assert.AreEqual(0.5f, back[7, 16], 1f / 32766);
            Assert.AreEqual(5f, data.GetHeight(16, 7), 1e-3f, "world height");
            Assert.AreEqual(5f, data.GetInterpolatedHeight(0.5f, 0.5f), 1e-3f);

            data.heightmapResolution = 65;
            Assert.AreEqual(65, data.heightmapWidth);
            Assert.AreEqual(0f, data.GetHeight(32, 32), "a new resolution starts flat");
        }

        [Test]
        public void SetHeightsChecksItsRectangleBeforeTheEngine()
        {
            TerrainData data = MakeData();
            data.SetHeights(0, 0, Filled(33, 33, 0.25f));
            Assert.AreEqual(2.5f, data.GetHeight(32, 32), 1e-3f, "reaching exactly to the far edge");

            ArgumentException e = Assert.Throws<ArgumentException>(() => data.SetHeights(0, 0, Filled(33, 34, 1)));
            StringAssert.Contains("34", e.Message);
            StringAssert.Contains("33", e.Message);
            Assert.Throws<ArgumentException>(() => data.SetHeights(-1, 0, Filled(2, 2, 1)));
            Assert.Throws<ArgumentException>(() => data.SetHeights(0, 32, Filled(2, 1, 1)));
            Assert.Throws<NullReferenceException>(() => data.SetHeights(0, 0, null));
            Assert.AreEqual(2.5f, data.GetHeight(0, 0), 1e-3f, "refused edits change nothing");

            Assert.Throws<ArgumentNullException>(() => data.SetHeightsDelayLOD(0, 0, null));
            e = Assert.Throws<ArgumentException>(() => data.SetHeightsDelayLOD(30, 0, Filled(1, 4, 1)));
            StringAssert.Contains("30", e.Message);
            StringAssert.Contains("34", e.Message);
            e = Assert.Throws<ArgumentException>(() => data.SetHeightsDelayLOD(0, -2, Filled(1, 1, 1)));
            StringAssert.Contains("-2", e.Message);
            data.SetHeightsDelayLOD(1, 1, Filled(1, 1, 1));
            Assert.AreEqual(10f, data.GetHeight(1, 1), 1e-3f);
        }

        [Test]
        public void GetHeightsRefusesRectanglesOutsideTheGrid()
        {
            TerrainData data = MakeData();
            Assert.AreEqual(33 * 33, data.GetHeights(0, 0, 33, 33).Length);
            object[][] refused = {
                new object[] { 1, 0, 33, 1 }, new object[] { 0, 1, 1, 33 }, new object[] { -1, 0, 1, 1 },
                new object[] { 0, 0, -1, 1 }, new object[] { 1, 5, -2, 1 },
            };
            foreach (object[] r in refused)
            {
                ArgumentException e = Assert.Throws<ArgumentException>(() => data.GetHeights((int)r[0], (int)r[1], (int)r[2], (int)r[3]));
                Assert.AreEqual(kHeightsOutOfBounds, e.Message);
            }
        }

        // The corners are on the grid, so the bounds pass; no array has a negative length.
        [TestCase(5, 5, -2, 1)]
        [TestCase(5, 0, -1, 1)]
        [TestCase(0, 5, 1, -1)]
        public void GetHeightsWithANegativeLengthInsideTheGridOverflows(int x, int y, int width, int height)
        {
            TerrainData data = MakeData();
            OverflowException e = Assert.Throws<OverflowException>(() => data.GetHeights(x, y, width, height));
            Assert.AreEqual("Arithmetic operation resulted in an overflow.", e.Message);
        }

        [Test]
        public void TheHeightCallsRefuseRectanglesOutsideTheGridAndShortArrays()
        {
            TerrainData data = MakeData();
            data.SetHeights(0, 0, Filled(33, 33, 0.5f));
            foreach (string call in new[] { "Internal_SetHeights", "Internal_SetHeightsDelayLOD" })
            {
                object[][] refused = {
                    new object[] { 32, 0, 2, 1, Filled(1, 2, 1) },     // past the right edge
                    new object[] { 0, 32, 1, 2, Filled(2, 1, 1) },     // past the top edge
                    new object[] { -1, 0, 1, 1, Filled(1, 1, 1) },
                    new object[] { 0, 0, 4, 4, Filled(2, 2, 1) },      // an array shorter than the rectangle
                    new object[] { 0, 0, 1, 1, null },
                    new object[] { int.MaxValue, 0, 2, 1, Filled(1, 2, 1) },
                };
                foreach (object[] r in refused)
                {
                    Exception e = Internal(data, call, r);
                    Assert.IsInstanceOf<ArgumentException>(e, call);
                    Assert.AreEqual(kHeightsOutOfBounds, e.Message, call);
                }
                Assert.IsNull(Internal(data, call, 31, 31, 2, 2, Filled(2, 2, 1)), call + " inside the grid");
            }
            Assert.AreEqual(5f, data.GetHeight(0, 0), 1e-3f, "refused edits change nothing");
            Assert.AreEqual(10f, data.GetHeight(32, 32), 1e-3f);
        }

        [Test]
        public void DetailLayersTakeRectanglesPastTheGridAndRefuseShortArrays()
        {
            TerrainData data = MakeData();
            data.detailPrototypes = new[] { new DetailPrototype() };
            data.SetDetailResolution(64, 16);
            Assert.AreEqual(64, data.detailResolution);
            Assert.AreEqual(64, data.detailWidth);

            int[,] counts = new int[2, 3];
            counts[1, 2] = 7;
            data.SetDetailLayer(61, 62, 0, counts);
            Assert.AreEqual(7, data.GetDetailLayer(61, 62, 3, 2, 0)[1, 2]);
            Assert.AreEqual(new[] { 0 }, data.GetSupportedLayers(60, 60, 4, 4));
            Assert.Throws<NullReferenceException>(() => data.SetDetailLayer(0, 0, 0, null));

            // Past the grid the rectangle is taken as it is: only its cells inside are read or
            // written, the others read 0.
            int[,] across = new int[1, 3];
            across[0, 0] = 4;
            across[0, 1] = 5;
            across[0, 2] = 6;
            data.SetDetailLayer(62, 0, 0, across);
            int[,] back = data.GetDetailLayer(62, 0, 3, 1, 0);
            Assert.AreEqual(new[] { 1, 3 }, new[] { back.GetLength(0), back.GetLength(1) });
            Assert.AreEqual(new[] { 4, 5, 0 }, new[] { back[0, 0], back[0, 1], back[0, 2] });
            Assert.AreEqual(0, data.GetDetailLayer(70, 70, 2, 2, 0)[1, 1]);
            Assert.AreEqual(0, data.GetDetailLayer(-1, 0, 1, 1, 0)[0, 0]);
            Assert.AreEqual(new[] { 0 }, data.GetSupportedLayers(-10, -10, 100, 100));
            data.SetDetailLayer(-2, 63, 0, new int[2, 3]);
            Assert.AreEqual(7, data.GetDetailLayer(63, 63, 1, 1, 0)[0, 0], "only the cells inside were written");
            Assert.Throws<OverflowException>(() => data.GetDetailLayer(0, 0, 1, -1, 0));

            // The internal call holds the array to the rectangle it names.
            Exception shortArray = Internal(data, "Internal_SetDetailLayer", 0, 0, 4, 4, 0, new int[2, 2]);
            Assert.IsInstanceOf<ArgumentException>(shortArray);
            Assert.AreEqual(kInvalidDetailLayerArgument, shortArray.Message);
            Assert.AreEqual(7, data.GetDetailLayer(63, 63, 1, 1, 0)[0, 0], "refused edits change nothing");
        }

        [Test]
        public void AlphamapsRefuseRectanglesOutsideTheMapAndShortArrays()
        {
            TerrainData data = MakeData();
            data.alphamapResolution = 16;
            data.splatPrototypes = TwoLayers();
            Assert.AreEqual(2, data.alphamapLayers);
            Assert.AreEqual(16, data.alphamapWidth);
            Assert.AreEqual(1, data.alphamapTextures.Length);
            Assert.AreEqual(new Vector2(4, 8), data.splatPrototypes[1].tileSize);

            float[,,] map = new float[1, 2, 2];
            map[0, 1, 1] = 1;
            data.SetAlphamaps(14, 15, map);
            float[,,] back = data.GetAlphamaps(14, 15, 2, 1);
            Assert.AreEqual(new[] { 1, 2, 2 }, new[] { back.GetLength(0), back.GetLength(1), back.GetLength(2) });
            Assert.AreEqual(1f, back[0, 1, 1], 1e-2f);
            Assert.AreEqual(0f, back[0, 1, 0], 1e-2f);

            Exception layers = Assert.Throws<Exception>(() => data.SetAlphamaps(0, 0, new float[1, 1, 1]));
            StringAssert.Contains("2", layers.Message);
            Assert.AreEqual(1f, data.GetAlphamaps(15, 15, 1, 1)[0, 0, 1], 1e-2f, "nothing changed");

            object[][] refused = { new object[] { -1, 0, 1, 1 }, new object[] { 0, -2, 1, 1 }, new object[] { 0, 0, -1, 1 }, new object[] { 0, 0, 1, -3 } };
            foreach (object[] r in refused)
            {
                ArgumentException e = Assert.Throws<ArgumentException>(() => data.GetAlphamaps((int)r[0], (int)r[1], (int)r[2], (int)r[3]));
                Assert.AreEqual(kInvalidAlphamapArgument, e.Message);
            }
            // Writing takes the array's own lengths: a negative one names a rectangle no array holds.
            foreach (object[] r in new[] { new object[] { 0, 0, -1, 1 }, new object[] { 0, 0, 1, -3 } })
            {
                Exception set = Internal(data, "Internal_SetAlphamaps", r[0], r[1], r[2], r[3], new float[4, 4, 2]);
                Assert.IsInstanceOf<ArgumentException>(set);
                Assert.AreEqual(kInvalidSetAlphamapArgument, set.Message);
            }
            // A corner off the map is the alpha texture's to refuse, with its own words.
            string[] logged = Engine.LoggedDuring(() => Assert.IsNull(Internal(data, "Internal_SetAlphamaps", -1, 0, 1, 1, new float[1, 1, 2])));
            Assert.IsTrue(Array.Exists(logged, m => m.StartsWith("Texture rectangle is out of bounds")), string.Join("; ", logged));
            Exception shortArray = Internal(data, "Internal_SetAlphamaps", 0, 0, 2, 2, new float[2, 2, 1]);
            Assert.IsInstanceOf<ArgumentException>(shortArray);
            Assert.AreEqual(kInvalidSetAlphamapArgument, shortArray.Message);
            Assert.AreEqual(1f, data.GetAlphamaps(15, 15, 1, 1)[0, 0, 1], 1e-2f, "refused edits change nothing");
        }

        // A rectangle past the map is the alpha texture's to refuse: it logs why, reading gives
        // zeros of the asked size, writing changes nothing, and no texel outside is touched.
        [TestCase(15, 0, 2, 1)]
        [TestCase(0, 16, 1, 1)]
        [TestCase(0, 0, 17, 17)]
        [TestCase(int.MaxValue, int.MaxValue, 1, 1)]
        public void AlphamapRectanglesPastTheMapAreTheTexturesToRefuse(int x, int y, int width, int height)
        {
            TerrainData data = MakeData();
            data.alphamapResolution = 16;
            data.splatPrototypes = TwoLayers();
            float[,,] map = new float[1, 1, 2];
            map[0, 0, 1] = 1;
            data.SetAlphamaps(15, 15, map);

            float[,,] back = null;
            string[] logged = Engine.LoggedDuring(() => back = data.GetAlphamaps(x, y, width, height));
            Assert.AreEqual(new[] { height, width, 2 }, new[] { back.GetLength(0), back.GetLength(1), back.GetLength(2) });
            foreach (float weight in back)
                Assert.AreEqual(0f, weight);
            Assert.IsTrue(Array.Exists(logged, m => m.StartsWith("Texture rectangle is out of bounds")), string.Join("; ", logged));

            float[,,] before = data.GetAlphamaps(0, 0, 16, 16);
            float[,,] ones = new float[height, width, 2];
            for (int j = 0; j < height; ++j)
                for (int i = 0; i < width; ++i)
                    ones[j, i, 0] = 1;
            logged = Engine.LoggedDuring(() => Assert.IsNull(Internal(data, "Internal_SetAlphamaps", x, y, width, height, ones)));
            Assert.IsTrue(Array.Exists(logged, m => m.StartsWith("Texture rectangle is out of bounds")), string.Join("; ", logged));
            CollectionAssert.AreEqual(before, data.GetAlphamaps(0, 0, 16, 16), "nothing changed");
            Assert.AreEqual(1f, before[15, 15, 1], 1e-2f);
        }

        [Test]
        public void PrototypeArraysConvertInOrderAndANullElementChangesNothing()
        {
            TerrainData data = MakeData();
            GameObject grass = Make("Grass");
            data.detailPrototypes = new[] { new DetailPrototype(), new DetailPrototype { prototype = grass, renderMode = DetailRenderMode.VertexLit, usePrototypeMesh = true } };
            DetailPrototype[] back = data.detailPrototypes;
            Assert.AreEqual(2, back.Length);
            Assert.AreSame(grass, back[1].prototype);
            Assert.AreEqual(DetailRenderMode.VertexLit, back[1].renderMode);
            Assert.IsTrue(back[1].usePrototypeMesh);

            NullReferenceException e = Assert.Throws<NullReferenceException>(() => data.detailPrototypes = new[] { new DetailPrototype(), null });
            Assert.AreEqual("Element 1 is null", e.Message);
            Assert.AreEqual(2, data.detailPrototypes.Length, "nothing changed");
            data.detailPrototypes = null;
            Assert.AreEqual(0, data.detailPrototypes.Length);

            GameObject tree = Make("Tree");
            data.treePrototypes = new[] { new TreePrototype { prefab = tree, bendFactor = 0.5f } };
            Assert.AreSame(tree, data.treePrototypes[0].prefab);
            Assert.AreEqual(0.5f, data.treePrototypes[0].bendFactor);
            e = Assert.Throws<NullReferenceException>(() => data.splatPrototypes = new SplatPrototype[] { null });
            Assert.AreEqual("Element 0 is null", e.Message);
        }

        [Test]
        public void PrototypeRecordsHaveTheirDefaultsAndTheirDerivedProperties()
        {
            DetailPrototype detail = new DetailPrototype();
            Assert.AreEqual(new[] { 1f, 2f, 1f, 2f, 0.1f, 0.1f },
                            new[] { detail.minWidth, detail.maxWidth, detail.minHeight, detail.maxHeight, detail.noiseSpread, detail.bendFactor });
            Assert.AreEqual(DetailRenderMode.Grass, detail.renderMode);
            Assert.AreEqual(2, (int)detail.renderMode);
            Assert.IsFalse(detail.usePrototypeMesh);
            Assert.AreEqual(new Color(67f / 255f, 249f / 255f, 42f / 255f, 1f), detail.healthyColor);

            SplatPrototype splat = new SplatPrototype();
            Assert.AreEqual(new Vector2(15, 15), splat.tileSize);
            splat.specular = new Color(0.25f, 0.5f, 0.75f, 0.5f);
            Assert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1f), splat.specular, "alpha is not kept");
            splat.metallic = 0.3f;
            Assert.AreEqual(0.3f, splat.metallic);
            Assert.AreEqual(0.25f, splat.specular.r, "metallic leaves the colour alone");
        }

        [Test]
        public void TreeInstancesCrossAsFortyByteRecordsAndKeepTheirPrototypeAndPlace()
        {
            Assert.AreEqual(40, System.Runtime.InteropServices.Marshal.SizeOf(typeof(TreeInstance)));
            TerrainData data = MakeData();
            data.treePrototypes = new[] { new TreePrototype { prefab = Make("Tree") }, new TreePrototype { prefab = Make("Bush") } };
            TreeInstance first = new TreeInstance { position = new Vector3(0.25f, 0, 0.5f), widthScale = 2, heightScale = 3, color = new Color32(1, 2, 3, 4), lightmapColor = new Color32(255, 255, 255, 255), index = 1 };
            data.treeInstances = new[] { first, new TreeInstance { position = new Vector3(0.75f, 0, 0.75f), widthScale = 1, heightScale = 1 } };
            Assert.AreEqual(2, data.treeInstanceCount);
            TreeInstance back = data.GetTreeInstance(0);
            Assert.AreEqual(first.position, back.position);
            Assert.AreEqual(3f, back.heightScale);
            Assert.AreEqual(1, back.index);
            Assert.AreEqual(new Color32(1, 2, 3, 4), back.color);

            back.widthScale = 5;
            data.SetTreeInstance(0, back);
            Assert.AreEqual(5f, data.treeInstances[0].widthScale, "a change of scale is kept");
            TreeInstance moved = back;
            moved.position.x = 0.3f;
            Assert.AreEqual("Cannot change the tree position.", Assert.Throws<ArgumentException>(() => data.SetTreeInstance(0, moved)).Message);
            TreeInstance other = back;
            other.index = 0;
            Assert.AreEqual("Cannot change the tree prototype.", Assert.Throws<ArgumentException>(() => data.SetTreeInstance(0, other)).Message);
            Assert.Throws<IndexOutOfRangeException>(() => data.GetTreeInstance(2));
            Assert.Throws<IndexOutOfRangeException>(() => data.SetTreeInstance(-1, back));
            Assert.Throws<NullReferenceException>(() => data.treeInstances = null);
            Assert.AreEqual(2, data.treeInstanceCount, "nothing changed");
        }

        [Test]
        public void ADestroyedAssetRaisesNullReference()
        {
            TerrainData data = MakeData();
            DerudTesting.Engine.DestroyImmediate(data.GetInstanceID());
            Assert.Throws<NullReferenceException>(() => { int w = data.heightmapWidth; });
            Assert.Throws<NullReferenceException>(() => data.GetHeights(0, 0, 1, 1));
        }
    }
}
