using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Rendering;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

#pragma warning disable 618 // the obsolete members are tested as they are

namespace LightingNUnitTests
{
    // The scene's render settings, lightmaps and light probes, the camera skybox and reflection
    // probes as script code sees them.
    [TestFixture]
    public class SettingsTests : LightingFixture
    {
        Texture2D MakeTexture()
        {
            return Keep(new Texture2D(2, 2, TextureFormat.ARGB32, false));
        }

        LightmapData Lightmap(Texture2D far, Texture2D near)
        {
            LightmapData data = new LightmapData();
            data.lightmapFar = far;
            data.lightmapNear = near;
            return data;
        }

        [Test]
        public void LightmapDataStartsEmpty()
        {
            LightmapData data = new LightmapData();
            NAssert.IsNull(data.lightmapFar);
            NAssert.IsNull(data.lightmapNear);
        }

        [Test]
        public void EveryReadOfTheLightmapsIsANewCopyOfTheSameTextures()
        {
            Texture2D a = MakeTexture(), b = MakeTexture(), c = MakeTexture();
            LightmapSettings.lightmaps = new[] { Lightmap(a, b), Lightmap(c, null) };
            LightmapData[] first = LightmapSettings.lightmaps;
            LightmapData[] second = LightmapSettings.lightmaps;
            NAssert.AreNotSame(first, second);
            NAssert.AreEqual(2, first.Length);
            NAssert.AreNotSame(first[0], second[0]);
            NAssert.AreSame(a, first[0].lightmapFar);
            NAssert.AreSame(b, first[0].lightmapNear);
            NAssert.AreSame(c, second[1].lightmapFar);
            NAssert.IsNull(second[1].lightmapNear);
        }

        [Test]
        public void ANullElementRefusesTheWholeArray()
        {
            Texture2D a = MakeTexture();
            LightmapSettings.lightmaps = new[] { Lightmap(a, null) };
            NullReferenceException refused = NAssert.Throws<NullReferenceException>(
                () => LightmapSettings.lightmaps = new[] { Lightmap(MakeTexture(), null), null, Lightmap(null, null) });
            NAssert.AreEqual("Element 1 is null", refused.Message);
            LightmapData[] kept = LightmapSettings.lightmaps;
            NAssert.AreEqual(1, kept.Length);
            NAssert.AreSame(a, kept[0].lightmapFar);
        }

        [Test]
        public void ANullArrayClearsTheLightmaps()
        {
            LightmapSettings.lightmaps = new[] { Lightmap(MakeTexture(), null) };
            LightmapSettings.lightmaps = null;
            NAssert.AreEqual(0, LightmapSettings.lightmaps.Length);
        }

        // Compared unsigned: only 0, 1 and 2 pass.
        [TestCase(3)]
        [TestCase(-1)]
        [TestCase(int.MinValue)]
        public void LightmapsModesOutsideTheEnumerationAreRefused(int mode)
        {
            LightmapSettings.lightmapsMode = LightmapsMode.SeparateDirectional;
            ArgumentException refused = NAssert.Throws<ArgumentException>(() => LightmapSettings.lightmapsMode = (LightmapsMode)mode);
            NAssert.AreEqual("Invalid value for lightmaps mode", refused.Message);
            NAssert.AreEqual(LightmapsMode.SeparateDirectional, LightmapSettings.lightmapsMode);
        }

        [Test]
        public void TheLegacyModeAndBakedColourSpaceAreNoLongerStored()
        {
            LightmapSettings.lightmapsModeLegacy = LightmapsModeLegacy.Directional;
            NAssert.AreEqual(LightmapsModeLegacy.Single, LightmapSettings.lightmapsModeLegacy);
            LightmapSettings.bakedColorSpace = ColorSpace.Linear;
            NAssert.AreEqual(QualitySettings.desiredColorSpace, LightmapSettings.bakedColorSpace);
        }

        [Test]
        public void ResetReturnsTheLightmapsModeToItsDefault()
        {
            LightmapSettings.lightmapsMode = LightmapsMode.NonDirectional;
            LightmapSettings.Reset();
            NAssert.AreEqual(LightmapsMode.CombinedDirectional, LightmapSettings.lightmapsMode);
        }

        [Test]
        public void ProbePositionsAndCoefficientsAreCopies()
        {
            LightProbes probes = Keep(Engine.MakeLightProbes(new[] { Vector3.zero, Vector3.right, Vector3.up }));
            LightmapSettings.lightProbes = probes;
            NAssert.AreSame(probes, LightmapSettings.lightProbes);
            NAssert.AreEqual(3, probes.count);
            NAssert.AreEqual(0, probes.cellCount);
            Vector3[] positions = probes.positions;
            CollectionAssert.AreEqual(new[] { Vector3.zero, Vector3.right, Vector3.up }, positions);
            positions[0] = Vector3.one;
            NAssert.AreEqual(Vector3.zero, probes.positions[0]);

            SphericalHarmonicsL2[] baked = probes.bakedProbes;
            NAssert.AreEqual(3, baked.Length);
            baked[2][1, 4] = 0.5f;
            NAssert.AreEqual(0f, probes.bakedProbes[2][1, 4], "the read was a copy");
            probes.bakedProbes = baked;
            NAssert.AreEqual(0.5f, probes.bakedProbes[2][1, 4]);
        }

        [TestCase(2)]
        [TestCase(4)]
        [TestCase(0)]
        public void ABakedProbeArrayOfTheWrongLengthIsRefused(int length)
        {
            LightProbes probes = Keep(Engine.MakeLightProbes(new[] { Vector3.zero, Vector3.right, Vector3.up }));
            SphericalHarmonicsL2[] baked = probes.bakedProbes;
            baked[0][0, 0] = 1f;
            probes.bakedProbes = baked;
            ArgumentException refused = NAssert.Throws<ArgumentException>(() => probes.bakedProbes = new SphericalHarmonicsL2[length]);
            NAssert.AreEqual("Coefficients array must have the same amount of elements as the probe count.", refused.Message);
            NAssert.AreEqual(1f, probes.bakedProbes[0][0, 0]);
        }

        [Test]
        public void AProbeSetWithoutPositionsIsEmpty()
        {
            LightProbes probes = Keep(Engine.MakeLightProbes(new Vector3[0]));
            NAssert.AreEqual(0, probes.count);
            NAssert.AreEqual(0, probes.positions.Length);
            NAssert.AreEqual(0, probes.bakedProbes.Length);
            probes.bakedProbes = new SphericalHarmonicsL2[0];
        }

        [Test]
        public void WithoutAProbeSetTheInterpolatedProbeIsLeftAsItWas()
        {
            SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
            probe[0, 0] = 7f;
            LightProbes.GetInterpolatedProbe(Vector3.zero, null, out probe);
            NAssert.AreEqual(7f, probe[0, 0]);
        }

        [Test]
        public void TheDeprecatedProbeMembersDoNothing()
        {
            LightProbes probes = Keep(Engine.MakeLightProbes(new[] { Vector3.zero }));
            float[] first = probes.coefficients;
            NAssert.AreEqual(0, first.Length);
            NAssert.AreNotSame(first, probes.coefficients);
            probes.coefficients = new float[27];
            NAssert.AreEqual(0, probes.coefficients.Length);
            float[] output = new float[27];
            probes.GetInterpolatedLightProbe(Vector3.zero, null, output);
            NAssert.AreEqual(0f, output[0]);
        }

        [Test]
        public void TheAmbientLightIsTheSkyColour()
        {
            RenderSettings.ambientLight = new Color(0.25f, 0.5f, 0.75f, 1f);
            NAssert.AreEqual(new Color(0.25f, 0.5f, 0.75f, 1f), RenderSettings.ambientSkyColor);
            RenderSettings.ambientSkyColor = Color.green;
            NAssert.AreEqual(Color.green, RenderSettings.ambientLight);
        }

        [Test]
        public void RenderSettingsReadBackAndReset()
        {
            RenderSettings.fog = true;
            RenderSettings.fogMode = FogMode.Linear;
            RenderSettings.fogColor = Color.gray;
            RenderSettings.fogStartDistance = 5f;
            RenderSettings.fogEndDistance = 50f;
            RenderSettings.ambientMode = AmbientMode.Flat;
            RenderSettings.ambientEquatorColor = Color.red;
            RenderSettings.ambientGroundColor = Color.blue;
            RenderSettings.haloStrength = 0.25f;
            RenderSettings.flareStrength = 0.75f;
            RenderSettings.flareFadeSpeed = 2f;
            RenderSettings.defaultReflectionMode = DefaultReflectionMode.Custom;
            NAssert.IsTrue(RenderSettings.fog);
            NAssert.AreEqual(FogMode.Linear, RenderSettings.fogMode);
            NAssert.AreEqual(Color.gray, RenderSettings.fogColor);
            NAssert.AreEqual(5f, RenderSettings.fogStartDistance);
            NAssert.AreEqual(50f, RenderSettings.fogEndDistance);
            NAssert.AreEqual(AmbientMode.Flat, RenderSettings.ambientMode);
            NAssert.AreEqual(Color.red, RenderSettings.ambientEquatorColor);
            NAssert.AreEqual(Color.blue, RenderSettings.ambientGroundColor);
            NAssert.AreEqual(0.25f, RenderSettings.haloStrength);
            NAssert.AreEqual(0.75f, RenderSettings.flareStrength);
            NAssert.AreEqual(2f, RenderSettings.flareFadeSpeed);
            NAssert.AreEqual(DefaultReflectionMode.Custom, RenderSettings.defaultReflectionMode);
            NAssert.IsNotNull(RenderSettings.GetRenderSettings());

            RenderSettings.Reset();
            NAssert.IsFalse(RenderSettings.fog);
            NAssert.AreEqual(0.5f, RenderSettings.haloStrength);
            NAssert.AreEqual(DefaultReflectionMode.Skybox, RenderSettings.defaultReflectionMode);
        }

        [Test]
        public void TheAmbientProbeCrossesWhole()
        {
            SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
            for (int i = 0; i < 27; i++)
                probe[i / 9, i % 9] = i + 1;
            RenderSettings.ambientProbe = probe;
            NAssert.IsTrue(probe == RenderSettings.ambientProbe);
        }

        [Test]
        public void SkyboxAndProbeMembersOfADestroyedComponentRaise()
        {
            Skybox skybox = Make<Skybox>("sky");
            NAssert.IsNull(skybox.material);
            ReflectionProbe probe = Make<ReflectionProbe>("probe");
            Object.DestroyImmediate(skybox);
            Object.DestroyImmediate(probe);
            NAssert.Throws<NullReferenceException>(() => { Material unused = skybox.material; });
            NAssert.Throws<NullReferenceException>(() => probe.intensity = 2f);
            NAssert.Throws<NullReferenceException>(() => { Bounds unused = probe.bounds; });
        }

        [Test]
        public void ReflectionProbeValuesReadBack()
        {
            ReflectionProbe probe = Make<ReflectionProbe>("probe");
            probe.transform.position = new Vector3(1f, 2f, 3f);
            probe.size = new Vector3(4f, 6f, 8f);
            probe.center = new Vector3(0f, 1f, 0f);
            probe.intensity = 1.5f;
            probe.blendDistance = 2f;
            probe.importance = 3;
            probe.backgroundColor = Color.cyan;
            probe.boxProjection = true;
            probe.timeSlicingMode = ReflectionProbeTimeSlicingMode.NoTimeSlicing;
            probe.refreshMode = ReflectionProbeRefreshMode.ViaScripting;
            NAssert.AreEqual(new Vector3(4f, 6f, 8f), probe.size);
            NAssert.AreEqual(new Vector3(0f, 1f, 0f), probe.center);
            NAssert.AreEqual(1.5f, probe.intensity);
            NAssert.AreEqual(2f, probe.blendDistance);
            NAssert.AreEqual(3, probe.importance);
            NAssert.AreEqual(Color.cyan, probe.backgroundColor);
            NAssert.IsTrue(probe.boxProjection);
            NAssert.AreEqual(ReflectionProbeTimeSlicingMode.NoTimeSlicing, probe.timeSlicingMode);
            NAssert.AreEqual(ReflectionProbeRefreshMode.ViaScripting, probe.refreshMode);
            NAssert.AreEqual(new Vector3(1f, 3f, 3f), probe.bounds.center);
            NAssert.AreEqual(new Vector3(2f, 3f, 4f), probe.bounds.extents);
        }

        // A realtime probe that is switched off gives renderers nothing new: the black cube, not
        // whatever it rendered last.
        [Test]
        public void ADisabledRealtimeProbeGivesTheBlackCube()
        {
            ReflectionProbe probe = Make<ReflectionProbe>("probe");
            probe.mode = ReflectionProbeMode.Realtime;
            Texture enabledTexture = probe.texture;
            probe.enabled = false;
            Texture disabledTexture = probe.texture;
            NAssert.IsNotNull(disabledTexture);
            NAssert.IsInstanceOf<Cubemap>(disabledTexture);
            NAssert.AreSame(enabledTexture, disabledTexture, "nothing rendered yet: both are the black cube");
            probe.mode = ReflectionProbeMode.Baked;
            NAssert.IsNull(probe.texture);
        }

        // A renderer without a mesh has a box of no extent: its script bounds are the zero box at
        // the origin, and the probes are looked up there, not around the renderer.
        [Test]
        public void TheClosestProbesAreLookedUpForTheRenderersScriptBounds()
        {
            ReflectionProbe probe = Make<ReflectionProbe>("probe");
            probe.size = new Vector3(4f, 4f, 4f);
            MeshRenderer renderer = Make<MeshRenderer>("renderer");
            renderer.reflectionProbeUsage = ReflectionProbeUsage.BlendProbes;
            renderer.transform.position = new Vector3(20f, 0f, 0f);
            NAssert.AreEqual(Vector3.zero, renderer.bounds.center);
            List<ReflectionProbeBlendInfo> found = new List<ReflectionProbeBlendInfo>();
            renderer.GetClosestReflectionProbes(found);
            NAssert.AreEqual(1, found.Count);
            NAssert.AreSame(probe, found[0].probe);
        }

        [Test]
        public void TheClosestProbesListIsRefilledInPlace()
        {
            MeshRenderer renderer = Make<MeshRenderer>("renderer");
            List<ReflectionProbeBlendInfo> found = new List<ReflectionProbeBlendInfo>();
            found.Add(new ReflectionProbeBlendInfo());
            renderer.GetClosestReflectionProbes(found);
            NAssert.AreEqual(0, found.Count, "no probe lights it");
        }
    }
}
