using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

#pragma warning disable 618 // splatmapDistance is tested as the alias it is

namespace TerrainComponentNUnitTests
{
    // Any scriptable object, offered to a tree as its data.
    public class TreeDataStandIn : ScriptableObject
    {
    }

    // The terrain component as script code sees it: its settings stored as given (or clamped
    // where the engine clamps), the active list, and the null-reference rule for a destroyed one.
    [TestFixture]
    public class TerrainComponentTests
    {
        readonly List<Object> m_Made = new List<Object>();
        readonly List<string> m_Errors = new List<string>();

        void Record(string condition, string stackTrace, LogType type)
        {
            if (type == LogType.Error)
                m_Errors.Add(condition);
        }

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.StartTerrainManager();
            m_Errors.Clear();
            Application.logMessageReceived += Record;
        }

        [TearDown]
        public void End()
        {
            Application.logMessageReceived -= Record;
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Engine.StopTerrainManager();
        }

        Terrain MakeTerrain(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject.AddComponent<Terrain>();
        }

        [Test]
        public void SettingsReadBackAsStored()
        {
            Terrain terrain = MakeTerrain("Terrain");
            var floats = new Tuple<string, Action<float>, Func<float>>[] {
                Tuple.Create<string, Action<float>, Func<float>>("treeDistance", v => terrain.treeDistance = v, () => terrain.treeDistance),
                Tuple.Create<string, Action<float>, Func<float>>("treeBillboardDistance", v => terrain.treeBillboardDistance = v, () => terrain.treeBillboardDistance),
                Tuple.Create<string, Action<float>, Func<float>>("treeCrossFadeLength", v => terrain.treeCrossFadeLength = v, () => terrain.treeCrossFadeLength),
                Tuple.Create<string, Action<float>, Func<float>>("detailObjectDistance", v => terrain.detailObjectDistance = v, () => terrain.detailObjectDistance),
                Tuple.Create<string, Action<float>, Func<float>>("heightmapPixelError", v => terrain.heightmapPixelError = v, () => terrain.heightmapPixelError),
                Tuple.Create<string, Action<float>, Func<float>>("basemapDistance", v => terrain.basemapDistance = v, () => terrain.basemapDistance),
                Tuple.Create<string, Action<float>, Func<float>>("legacyShininess", v => terrain.legacyShininess = v, () => terrain.legacyShininess),
            };
            foreach (var entry in floats)
            {
                entry.Item2(0.375f);
                NAssert.AreEqual(0.375f, entry.Item3(), entry.Item1);
            }

            terrain.treeMaximumFullLODCount = 7;
            terrain.heightmapMaximumLOD = 2;
            terrain.castShadows = false;
            terrain.drawHeightmap = false;
            terrain.drawTreesAndFoliage = false;
            terrain.collectDetailPatches = false;
            terrain.reflectionProbeUsage = ReflectionProbeUsage.Simple;
            terrain.materialType = Terrain.MaterialType.BuiltInLegacySpecular;
            terrain.editorRenderFlags = TerrainRenderFlags.heightmap | TerrainRenderFlags.details;
            NAssert.AreEqual(7, terrain.treeMaximumFullLODCount);
            NAssert.AreEqual(2, terrain.heightmapMaximumLOD);
            NAssert.IsFalse(terrain.castShadows || terrain.drawHeightmap || terrain.drawTreesAndFoliage || terrain.collectDetailPatches);
            terrain.drawHeightmap = true;
            NAssert.IsTrue(terrain.drawHeightmap);
            NAssert.AreEqual(ReflectionProbeUsage.Simple, terrain.reflectionProbeUsage);
            NAssert.AreEqual(Terrain.MaterialType.BuiltInLegacySpecular, terrain.materialType);
            NAssert.AreEqual(TerrainRenderFlags.heightmap | TerrainRenderFlags.details, terrain.editorRenderFlags);

            terrain.splatmapDistance = 321f;
            NAssert.AreEqual(321f, terrain.basemapDistance, "splatmapDistance writes basemapDistance");
            terrain.basemapDistance = 123f;
            NAssert.AreEqual(123f, terrain.splatmapDistance, "and reads it");

            var offset = new Vector4(0.5f, 0.25f, 0.125f, 1f);
            terrain.lightmapScaleOffset = offset;
            terrain.realtimeLightmapScaleOffset = offset * 2f;
            NAssert.AreEqual(offset, terrain.lightmapScaleOffset);
            NAssert.AreEqual(offset * 2f, terrain.realtimeLightmapScaleOffset);
        }

        [Test]
        public void DensityIsClampedAndSpecularKeptAsBytes()
        {
            Terrain terrain = MakeTerrain("Terrain");
            terrain.detailObjectDensity = 2f;
            NAssert.AreEqual(1f, terrain.detailObjectDensity);
            terrain.detailObjectDensity = -1f;
            NAssert.AreEqual(0f, terrain.detailObjectDensity);
            terrain.detailObjectDensity = 0.5f;
            NAssert.AreEqual(0.5f, terrain.detailObjectDensity);

            terrain.legacySpecular = new Color(1f, 0.5f, 0f, 0.2f);
            Color read = terrain.legacySpecular;
            NAssert.AreEqual(1f, read.r);
            NAssert.AreEqual(0f, read.b);
            NAssert.AreEqual(0, (read.g * 255f) % 1f, 1e-4f, "green is a whole number of 1/255");
            NAssert.AreEqual(0.5f, read.g, 1f / 255f);
            NAssert.AreEqual(0.2f, read.a, 1f / 255f);
        }

        [Test]
        public void LightmapIndexMinusOneReadsNone()
        {
            Terrain terrain = MakeTerrain("Terrain");
            terrain.lightmapIndex = 3;
            terrain.realtimeLightmapIndex = 4;
            NAssert.AreEqual(3, terrain.lightmapIndex);
            NAssert.AreEqual(4, terrain.realtimeLightmapIndex);
            terrain.lightmapIndex = -1;
            NAssert.AreEqual(65535, terrain.lightmapIndex);
            NAssert.AreEqual(4, terrain.realtimeLightmapIndex, "the realtime index is its own");
            NAssert.IsFalse(m_Errors.Exists(e => e.StartsWith("Lightmap index")), "-1 is the accepted 'none'");
            terrain.lightmapIndex = 70000;
            CollectionAssert.Contains(m_Errors, "Lightmap index must be less than 65535");
            NAssert.AreEqual(65535, terrain.lightmapIndex, "a refused index stores none");
        }

        [Test]
        public void WithoutDataSampleHeightIsZeroAndReported()
        {
            Terrain terrain = MakeTerrain("Terrain");
            terrain.transform.position = new Vector3(1f, 2f, 3f);
            NAssert.IsNull(terrain.terrainData);
            NAssert.AreEqual(0f, terrain.SampleHeight(new Vector3(1f, 10f, 3f)));
            CollectionAssert.Contains(m_Errors, "Terrain has no valid TerrainData!");
            NAssert.AreEqual(new Vector3(1f, 2f, 3f), terrain.GetPosition());
            terrain.Flush();
            terrain.ApplyDelayedHeightmapModification();
            terrain.SetNeighbors(null, null, null, null);
        }

        [Test]
        public void DataIsSampledFromTheTerrainsPosition()
        {
            TerrainData data = new TerrainData();
            m_Made.Add(data);
            data.heightmapResolution = 33;
            data.size = new Vector3(32f, 20f, 32f);
            var heights = new float[33, 33];
            for (int y = 0; y < 33; y++)
                for (int x = 0; x < 33; x++)
                    heights[y, x] = x < 16 ? 0.25f : 0.75f;
            data.SetHeights(0, 0, heights);

            Terrain terrain = MakeTerrain("Terrain");
            terrain.transform.position = new Vector3(100f, 5f, 200f);
            terrain.terrainData = data;
            NAssert.AreEqual(data, terrain.terrainData);
            NAssert.AreEqual(5f, terrain.SampleHeight(new Vector3(104f, 50f, 210f)), 0.01f, "a quarter of the height, not offset");
            NAssert.AreEqual(15f, terrain.SampleHeight(new Vector3(130f, -9f, 201f)), 0.01f, "height of the world position ignored");
            data.SetHeightsDelayLOD(0, 0, new float[,] { { 1f } });
            terrain.ApplyDelayedHeightmapModification();
            NAssert.AreEqual(20f, terrain.SampleHeight(new Vector3(100f, 0f, 200f)), 0.01f, "the corner raised");
            terrain.terrainData = null;
            NAssert.IsNull(terrain.terrainData);
            NAssert.IsEmpty(m_Errors.FindAll(e => e.Contains("TerrainData")));
        }

        [Test]
        public void CreatedTerrainTakesTheData()
        {
            TerrainData data = new TerrainData();
            m_Made.Add(data);
            GameObject created = Terrain.CreateTerrainGameObject(data);
            m_Made.Add(created);
            NAssert.AreEqual(data, created.GetComponent<Terrain>().terrainData);
            CollectionAssert.Contains(Terrain.activeTerrains, created.GetComponent<Terrain>());
        }

        [Test]
        public void ActiveTerrainsFollowTheEnabledOnes()
        {
            NAssert.IsNull(Terrain.activeTerrain);
            NAssert.AreEqual(0, Terrain.activeTerrains.Length, "an empty array, not null");

            GameObject created = Terrain.CreateTerrainGameObject(null);
            NAssert.IsNotNull(created, "with a terrain manager");
            m_Made.Add(created);
            Terrain terrain = created.GetComponent<Terrain>();
            NAssert.IsNotNull(terrain);
            NAssert.IsNull(terrain.terrainData);
            NAssert.AreEqual("Terrain", created.name);

            Terrain second = MakeTerrain("Second");
            CollectionAssert.AreEqual(new[] { terrain, second }, Terrain.activeTerrains, "in the order they were enabled");
            NAssert.AreEqual(terrain, Terrain.activeTerrain);
            terrain.enabled = false;
            CollectionAssert.AreEqual(new[] { second }, Terrain.activeTerrains);
            NAssert.AreEqual(second, Terrain.activeTerrain);
            Object.DestroyImmediate(second.gameObject);
            NAssert.AreEqual(0, Terrain.activeTerrains.Length);
        }

        [Test]
        public void WithoutTerrainManagerNothingIsCreated()
        {
            Engine.StopTerrainManager();
            NAssert.IsNull(Terrain.CreateTerrainGameObject(null));
            NAssert.IsNull(Terrain.activeTerrain);
            NAssert.AreEqual(0, Terrain.activeTerrains.Length);
        }

        [Test]
        public void ClosestReflectionProbesNeedAList()
        {
            Terrain terrain = MakeTerrain("Terrain");
            var found = new List<ReflectionProbeBlendInfo>();
            terrain.GetClosestReflectionProbes(found);
            NAssert.AreEqual(0, found.Count, "no probes in the scene");
            NAssert.Throws<ArgumentNullException>(() => terrain.GetClosestReflectionProbes(null));
        }

        [Test]
        public void DestroyedTerrainRaisesNullReference()
        {
            Terrain terrain = MakeTerrain("Terrain");
            Object.DestroyImmediate(terrain);
            var calls = new Action[] {
                () => { var unused = terrain.treeDistance; },
                () => terrain.heightmapPixelError = 1f,
                () => { var unused = terrain.terrainData; },
                () => terrain.lightmapScaleOffset = Vector4.one,
                () => terrain.SampleHeight(Vector3.zero),
                () => terrain.GetPosition(),
                () => terrain.AddTreeInstance(new TreeInstance()),
                () => terrain.RemoveTrees(Vector2.zero, 1f, -1),
                () => terrain.SetNeighbors(null, null, null, null),
                () => terrain.Flush(),
                () => terrain.GetClosestReflectionProbes(new List<ReflectionProbeBlendInfo>()),
            };
            for (int i = 0; i < calls.Length; i++)
            {
                var thrown = NAssert.Throws<NullReferenceException>(() => calls[i](), "call " + i);
                NAssert.IsEmpty(thrown.Message == null ? "" : thrown.Message.Trim(), "call " + i);
            }
        }

        // The scene's wind zone as a builder or a script sets it up: the engine's defaults, then
        // every value stored as given (no clamp), and the null-reference rule once it is gone.
        [Test]
        public void WindZoneStoresItsValuesAsGiven()
        {
            GameObject gameObject = new GameObject("Wind");
            m_Made.Add(gameObject);
            WindZone zone = gameObject.AddComponent<WindZone>();
            NAssert.AreEqual(WindZoneMode.Directional, zone.mode);
            NAssert.AreEqual(new[] { 20f, 1f, 1f, 0.5f, 0.01f },
                             new[] { zone.radius, zone.windMain, zone.windTurbulence, zone.windPulseMagnitude, zone.windPulseFrequency });
            zone.mode = WindZoneMode.Spherical;
            zone.radius = -3f;
            zone.windMain = 2.5f;
            zone.windTurbulence = 0f;
            zone.windPulseMagnitude = 7f;
            zone.windPulseFrequency = -0.25f;
            NAssert.AreEqual(WindZoneMode.Spherical, zone.mode);
            NAssert.AreEqual(new[] { -3f, 2.5f, 0f, 7f, -0.25f },
                             new[] { zone.radius, zone.windMain, zone.windTurbulence, zone.windPulseMagnitude, zone.windPulseFrequency });

            Object.DestroyImmediate(zone);
            NAssert.Throws<NullReferenceException>(() => { var unused = zone.windMain; });
            NAssert.Throws<NullReferenceException>(() => zone.mode = WindZoneMode.Directional);
        }

        // The engine's zone is a behaviour, and a query for behaviours finds it: its script class
        // is one too, so the object such a query hands back is what its type says it is.
        [Test]
        public void AWindZoneIsTheBehaviourAQueryForBehavioursFinds()
        {
            GameObject gameObject = new GameObject("Wind");
            m_Made.Add(gameObject);
            WindZone zone = gameObject.AddComponent<WindZone>();
            Behaviour found = gameObject.GetComponent<Behaviour>();
            NAssert.AreSame(zone, found);
            NAssert.IsInstanceOf<WindZone>(found);
            NAssert.AreSame(zone, gameObject.GetComponent(typeof(Behaviour)));
            NAssert.IsTrue(zone.isActiveAndEnabled);
            found.enabled = false;
            NAssert.IsFalse(zone.enabled);
            NAssert.IsFalse(zone.isActiveAndEnabled);
        }

        // A tree prefab's component: no data asset in this engine (setting one keeps none) and no
        // SpeedTree wind without its asset; gone, it raises the null reference like the others.
        [Test]
        public void TreeHasNoDataAndNoSpeedTreeWindWithoutItsAsset()
        {
            GameObject gameObject = new GameObject("Tree");
            m_Made.Add(gameObject);
            Tree tree = gameObject.AddComponent<Tree>();
            NAssert.IsNotNull(tree);
            NAssert.AreSame(tree, gameObject.GetComponent<Tree>());
            NAssert.IsNull(tree.data);
            NAssert.IsFalse(tree.hasSpeedTreeWind);

            var asset = ScriptableObject.CreateInstance<TreeDataStandIn>();
            NAssert.IsNotNull(asset);
            m_Made.Add(asset);
            tree.data = asset;
            NAssert.IsNull(tree.data, "the data is not kept");
            tree.data = null;
            NAssert.IsNull(tree.data);
            NAssert.IsFalse(tree.hasSpeedTreeWind, "a data object is no wind asset");

            Object.DestroyImmediate(tree);
            var calls = new Action[] {
                () => { var unused = tree.data; },
                () => tree.data = asset,
                () => { var unused = tree.hasSpeedTreeWind; },
            };
            for (int i = 0; i < calls.Length; i++)
            {
                var thrown = NAssert.Throws<NullReferenceException>(() => calls[i](), "call " + i);
                NAssert.IsEmpty(thrown.Message == null ? "" : thrown.Message.Trim(), "call " + i);
            }
        }
    }
}
