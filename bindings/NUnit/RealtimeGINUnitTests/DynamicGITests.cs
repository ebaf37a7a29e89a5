using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace RealtimeGINUnitTests
{
    // Objects made by a test, destroyed after it; the lighting managers back at their defaults
    // and the realtime GI runtime present, as in the player.
    public abstract class RealtimeGIFixture
    {
        readonly List<Object> m_Made = new List<Object>();
        bool m_TerrainManager;

        protected void StartTerrainManager()
        {
            if (!m_TerrainManager)
                Engine.StartTerrainManager();
            m_TerrainManager = true;
        }

        [SetUp]
        public void BeginRealtimeGITest()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.ResetLightingManagers();
            Engine.SetRealtimeGIRuntime(true);
        }

        [TearDown]
        public void EndRealtimeGITest()
        {
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            if (m_TerrainManager)
                Engine.StopTerrainManager();
            m_TerrainManager = false;
            Engine.SetRealtimeGIRuntime(true);
            Engine.ResetLightingManagers();
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected T Make<T>(string name) where T : Component
        {
            return Keep(new GameObject(name)).AddComponent<T>();
        }
    }

    [TestFixture]
    public class DynamicGITests : RealtimeGIFixture
    {
        [Test]
        public void SynchronousModeFollowsTheRuntime()
        {
            DynamicGI.synchronousMode = true;
            NAssert.IsTrue(DynamicGI.synchronousMode);
            DynamicGI.synchronousMode = false;
            NAssert.IsFalse(DynamicGI.synchronousMode);

            Engine.SetRealtimeGIRuntime(false);
            DynamicGI.synchronousMode = true;
            NAssert.IsFalse(DynamicGI.synchronousMode, "nothing to store it in");
        }

        // Stored as given, negative and not-a-number values included, in the scene's GI settings.
        [TestCase(2f)]
        [TestCase(0f)]
        [TestCase(-3.5f)]
        [TestCase(float.NaN)]
        public void TheGISettingsReadBackAsStored(float value)
        {
            DynamicGI.indirectScale = value;
            DynamicGI.updateThreshold = value * 2f;
            NAssert.AreEqual(value, DynamicGI.indirectScale);
            NAssert.AreEqual(value * 2f, DynamicGI.updateThreshold);
            Engine.SetRealtimeGIRuntime(false);
            NAssert.AreEqual(value, DynamicGI.indirectScale, "the settings are the scene's, not the runtime's");
        }

        [Test]
        public void UpdateEnvironmentRecomputesTheAmbientProbeWithoutTheRuntime()
        {
            NAssert.IsTrue(Engine.StartGraphics(16, 16), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            NAssert.AreEqual("", Engine.LoadShaders(Engine.ContentShadersFolder()));
            Shader sky = Engine.LoadedShader("Skybox/6 Sided");
            NAssert.IsNotNull(sky);
            RenderSettings.skybox = Keep(new Material(sky));
            RenderSettings.ambientMode = AmbientMode.Skybox;
            SphericalHarmonicsL2 zero = new SphericalHarmonicsL2();
            RenderSettings.ambientProbe = zero;
            Engine.SetRealtimeGIRuntime(false);
            DynamicGI.UpdateEnvironment();
            SphericalHarmonicsL2 baked = RenderSettings.ambientProbe;
            NAssert.IsTrue(baked != zero, "the grey sky's light");
            NAssert.Greater(baked[0, 0], 0f);

            Engine.SetRealtimeGIRuntime(true);
            RenderSettings.ambientProbe = zero;
            DynamicGI.UpdateEnvironment();
            NAssert.IsTrue(RenderSettings.ambientProbe == baked);
        }

        [Test]
        public void AGoneRendererRaisesOnlyForMaterialUpdatesWithTheRuntime()
        {
            MeshRenderer renderer = Make<MeshRenderer>("Lit");
            Object.DestroyImmediate(renderer);
            DynamicGI.SetEmissive(renderer, Color.red);
            DynamicGI.SetEmissive(null, Color.red);
            NAssert.Throws<NullReferenceException>(() => DynamicGI.UpdateMaterials(renderer));
            Engine.SetRealtimeGIRuntime(false);
            DynamicGI.SetEmissive(renderer, Color.red);
            DynamicGI.UpdateMaterials(renderer);
            DynamicGI.UpdateMaterials((Renderer)null);
        }

        Terrain MakeTerrain()
        {
            StartTerrainManager();
            TerrainData data = Keep(new TerrainData());
            data.alphamapResolution = 64;
            Terrain terrain = Make<Terrain>("Ground");
            terrain.terrainData = data;
            return terrain;
        }

        [Test]
        public void TerrainsAreCheckedBeforeAnyNativeCall()
        {
            StartTerrainManager();
            Engine.SetRealtimeGIRuntime(false);
            NAssert.Throws<ArgumentNullException>(() => DynamicGI.UpdateMaterials((Terrain)null));
            NAssert.Throws<ArgumentNullException>(() => DynamicGI.UpdateMaterials((Terrain)null, 0, 0, 1, 1));
            Terrain bare = Make<Terrain>("Bare");
            NAssert.Throws<ArgumentException>(() => DynamicGI.UpdateMaterials(bare));
            NAssert.Throws<ArgumentException>(() => DynamicGI.UpdateMaterials(bare, 0, 0, 1, 1));
            Terrain gone = MakeTerrain();
            Object.DestroyImmediate(gone);
            NAssert.Throws<ArgumentNullException>(() => DynamicGI.UpdateMaterials(gone));
        }

        // Over a terrain of 4 x 2 chunk systems: the whole alphamap, in either form, reaches every
        // chunk; its lower left quarter the two chunks under it.
        [TestCase(-1, 0, 0, 0, 8)]
        [TestCase(0, 0, 64, 64, 8)]
        [TestCase(0, 0, 32, 32, 2)]
        [TestCase(48, 32, 16, 32, 1)]
        public void TheAlphamapRectangleChoosesTheChunks(int x, int y, int width, int height, int chunks)
        {
            Terrain terrain = MakeTerrain();
            NAssert.AreEqual(64, terrain.terrainData.alphamapWidth);
            NAssert.IsTrue(Engine.MapTerrainToRealtimeGI(terrain, 4, 2));
            if (x < 0)
                DynamicGI.UpdateMaterials(terrain);
            else
                DynamicGI.UpdateMaterials(terrain, x, y, width, height);
            NAssert.AreEqual(chunks, Engine.RealtimeGIMaterialUpdateCount());
        }
    }
}
