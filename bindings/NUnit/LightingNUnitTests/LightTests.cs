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
    // The scene objects of the lighting suite, destroyed after each test.
    public abstract class LightingFixture
    {
        readonly List<Object> m_Made = new List<Object>();

        [TestFixtureSetUp]
        public void StartDevice()
        {
            NAssert.IsTrue(Engine.StartGraphics(16, 16), "the EGL surfaceless platform (Mesa llvmpipe) is required");
        }

        [SetUp]
        public void BeginLightingTest()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.ResetQualitySettings();
            Engine.ResetLightingManagers();
        }

        [TearDown]
        public void EndLightingTest()
        {
            Engine.ReleaseLightRecords();
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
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

        protected Light MakeLight(LightType type, int cullingMask)
        {
            Light light = Make<Light>("light");
            light.type = type;
            light.cullingMask = cullingMask;
            return light;
        }
    }

    [TestFixture]
    public class LightTests : LightingFixture
    {
        // (written, read back): the intensity is kept in 0 .. 8, the range at 0 or above.
        [TestCase(-1f, 0f)]
        [TestCase(20f, 8f)]
        [TestCase(3.5f, 3.5f)]
        public void IntensityIsClampedIntoZeroToEight(float written, float read)
        {
            Light light = Make<Light>("light");
            light.intensity = written;
            NAssert.AreEqual(read, light.intensity);
        }

        [TestCase(-5f, 0f)]
        [TestCase(0f, 0f)]
        [TestCase(12f, 12f)]
        public void RangeIsNeverNegative(float written, float read)
        {
            Light light = Make<Light>("light");
            light.range = written;
            NAssert.AreEqual(read, light.range);
        }

        [Test]
        public void PlainPropertiesReadBackWhatWasWritten()
        {
            Light light = Make<Light>("light");
            light.type = LightType.Spot;
            light.color = new Color(1f, 0.5f, 0.25f, 1f);
            light.bounceIntensity = 2.5f;
            light.shadows = LightShadows.Soft;
            light.shadowStrength = 0.75f;
            light.shadowBias = 0.125f;
            light.shadowNormalBias = 0.5f;
            light.shadowNearPlane = 0.3f;
            light.spotAngle = 45f;
            light.renderMode = LightRenderMode.ForceVertex;
            light.alreadyLightmapped = true;
            light.cullingMask = 1 << 31;
            NAssert.AreEqual(LightType.Spot, light.type);
            NAssert.AreEqual(new Color(1f, 0.5f, 0.25f, 1f), light.color);
            NAssert.AreEqual(2.5f, light.bounceIntensity);
            NAssert.AreEqual(LightShadows.Soft, light.shadows);
            NAssert.AreEqual(0.75f, light.shadowStrength);
            NAssert.AreEqual(0.125f, light.shadowBias);
            NAssert.AreEqual(0.5f, light.shadowNormalBias);
            NAssert.AreEqual(0.3f, light.shadowNearPlane);
            NAssert.AreEqual(45f, light.spotAngle);
            NAssert.AreEqual(LightRenderMode.ForceVertex, light.renderMode);
            NAssert.IsTrue(light.alreadyLightmapped);
            NAssert.AreEqual(1 << 31, light.cullingMask);
            NAssert.IsNull(light.cookie);
        }

        [Test]
        public void RemovedShadowAndAttenuationMembersAnswerConstants()
        {
            Light light = Make<Light>("light");
            light.shadowSoftness = 9f;
            light.shadowSoftnessFade = 9f;
            light.shadowConstantBias = 9f;
            light.shadowObjectSizeBias = 9f;
            light.attenuate = false;
            NAssert.AreEqual(4f, light.shadowSoftness);
            NAssert.AreEqual(1f, light.shadowSoftnessFade);
            NAssert.AreEqual(0f, light.shadowConstantBias);
            NAssert.AreEqual(0f, light.shadowObjectSizeBias);
            NAssert.IsTrue(light.attenuate);
        }

        // Values outside 0 .. 2 are refused with the exact message and leave the light as it was.
        [TestCase(3)]
        [TestCase(-1)]
        public void OutOfRangeShadowsAndRenderModesAreRefused(int value)
        {
            Light light = Make<Light>("light");
            light.shadows = LightShadows.Hard;
            light.renderMode = LightRenderMode.ForcePixel;
            ArgumentException shadows = NAssert.Throws<ArgumentException>(() => light.shadows = (LightShadows)value);
            NAssert.AreEqual("Invalid value for shadows", shadows.Message);
            ArgumentException mode = NAssert.Throws<ArgumentException>(() => light.renderMode = (LightRenderMode)value);
            NAssert.AreEqual("Invalid value for renderMode", mode.Message);
            NAssert.AreEqual(LightShadows.Hard, light.shadows);
            NAssert.AreEqual(LightRenderMode.ForcePixel, light.renderMode);
        }

        [Test]
        public void ARecordHeldElsewhereKeepsItsColourWhenTheLightChanges()
        {
            Light light = Make<Light>("light");
            light.color = Color.red;
            int held = Engine.HoldLightRecord(light);
            light.color = Color.blue;
            NAssert.AreEqual(Color.blue, light.color);
            NAssert.AreEqual(Color.red, Engine.HeldLightRecordColor(held));
        }

        [Test]
        public void GetLightsFiltersByTypeAndLayerInManagerOrder()
        {
            Light top = MakeLight(LightType.Point, 1 << 31);
            Light bottom = MakeLight(LightType.Point, 1);
            Light spot = MakeLight(LightType.Spot, -1);
            Light both = MakeLight(LightType.Point, -1);
            CollectionAssert.AreEqual(new[] { top, both }, Light.GetLights(LightType.Point, 31));
            CollectionAssert.AreEqual(new[] { bottom, both }, Light.GetLights(LightType.Point, 0));
            CollectionAssert.AreEqual(new[] { spot }, Light.GetLights(LightType.Spot, 5));
            NAssert.AreNotSame(Light.GetLights(LightType.Point, 0), Light.GetLights(LightType.Point, 0));
            both.enabled = false;
            CollectionAssert.AreEqual(new[] { top }, Light.GetLights(LightType.Point, 31));
        }

        // A layer has no bit outside 0 .. 31: no light is on it (the shift is not taken modulo 32).
        [TestCase(32)]
        [TestCase(-1)]
        public void LayersOutsideTheMaskFindNoLight(int layer)
        {
            MakeLight(LightType.Point, -1);
            NAssert.AreEqual(0, Light.GetLights(LightType.Point, layer).Length);
        }

        [Test]
        public void PixelLightCountIsTheCurrentQualityLevels()
        {
            Light.pixelLightCount = 3;
            NAssert.AreEqual(3, Light.pixelLightCount);
            NAssert.AreEqual(3, QualitySettings.pixelLightCount);
        }

        [Test]
        public void CommandBuffersAreKeptPerEvent()
        {
            Light light = Make<Light>("light");
            CommandBuffer before = new CommandBuffer();
            CommandBuffer after = new CommandBuffer();
            light.AddCommandBuffer(LightEvent.BeforeShadowMap, before);
            light.AddCommandBuffer(LightEvent.AfterScreenspaceMask, after);
            light.AddCommandBuffer(LightEvent.AfterScreenspaceMask, before);
            NAssert.AreEqual(3, light.commandBufferCount);
            NAssert.AreEqual(1, light.GetCommandBuffers(LightEvent.BeforeShadowMap).Length);
            NAssert.AreEqual(2, light.GetCommandBuffers(LightEvent.AfterScreenspaceMask).Length);
            NAssert.AreEqual(0, light.GetCommandBuffers(LightEvent.AfterShadowMap).Length);
            light.RemoveCommandBuffer(LightEvent.AfterScreenspaceMask, before);
            NAssert.AreEqual(2, light.commandBufferCount);
            light.RemoveCommandBuffers(LightEvent.BeforeShadowMap);
            NAssert.AreEqual(1, light.commandBufferCount);
            light.RemoveAllCommandBuffers();
            NAssert.AreEqual(0, light.commandBufferCount);
            before.Release();
            after.Release();
        }

        // The copy a held record forces keeps the buffers themselves, so the one the script added
        // is still the one it removes.
        [Test]
        public void ABufferAddedBeforeACopyIsRemovedAfterIt()
        {
            Light light = Make<Light>("light");
            CommandBuffer buffer = new CommandBuffer();
            light.AddCommandBuffer(LightEvent.AfterShadowMap, buffer);
            Engine.HoldLightRecord(light);
            light.RemoveCommandBuffer(LightEvent.AfterShadowMap, buffer);
            NAssert.AreEqual(0, light.commandBufferCount);
            buffer.Release();
        }

        // Outside the light's four events: refused, nothing added or removed.
        [TestCase(4)]
        [TestCase(-1)]
        public void EventsOutsideTheFourAreRefused(int evt)
        {
            Light light = Make<Light>("light");
            CommandBuffer buffer = new CommandBuffer();
            light.AddCommandBuffer(LightEvent.BeforeShadowMap, buffer);
            NAssert.Throws<ArgumentException>(() => light.AddCommandBuffer((LightEvent)evt, buffer));
            NAssert.Throws<ArgumentException>(() => light.RemoveCommandBuffer((LightEvent)evt, buffer));
            NAssert.Throws<ArgumentException>(() => light.RemoveCommandBuffers((LightEvent)evt));
            NAssert.Throws<ArgumentException>(() => light.GetCommandBuffers((LightEvent)evt));
            NAssert.AreEqual(1, light.commandBufferCount);
            buffer.Release();
        }

        [Test]
        public void ADestroyedLightRaisesTheNullReferenceException()
        {
            Light light = Make<Light>("light");
            Object.DestroyImmediate(light);
            NAssert.Throws<NullReferenceException>(() => light.intensity = 1f);
            NAssert.Throws<NullReferenceException>(() => { float unused = light.range; });
            NAssert.Throws<NullReferenceException>(() => { float unused = light.shadowSoftness; });
            NAssert.Throws<NullReferenceException>(() => light.AddCommandBuffer(LightEvent.BeforeShadowMap, null));
        }

        // llvmpipe's OpenGL ES 3 context: render textures, shadow samplers, cube maps and full
        // non-power-of-two targets.
        [Test]
        public void TheDeviceAnswersForShadowsAndImageEffects()
        {
            NAssert.IsTrue(SystemInfo.supportsShadows);
            NAssert.IsTrue(SystemInfo.supportsRawShadowDepthSampling);
            NAssert.IsTrue(SystemInfo.supportsImageEffects);
        }

        // Destroyed lights and null entries take no vertex-light slot: the kept light alone is
        // set up, in the first slot, and the slots after it are dark.
        [Test]
        public void VertexLightsSkipGoneLights()
        {
            Light kept = Make<Light>("kept");
            kept.type = LightType.Point;
            kept.color = new Color(0.5f, 0.25f, 1f, 1f);
            Light gone = Make<Light>("gone");
            gone.color = new Color(1f, 1f, 0f, 1f);
            Graphics.SetupVertexLights(new[] { kept });
            Color keptColor = (Color)Engine.BuiltinVector("derud_LightColor0");
            NAssert.AreNotEqual(new Color(0f, 0f, 0f, 0f), keptColor, "a live light lights its slot");
            Object.DestroyImmediate(gone);

            Graphics.SetupVertexLights(new[] { gone, null, kept, gone });
            NAssert.AreEqual(1f, Engine.BuiltinVector("derud_VertexLightParams").x, "one light counted");
            NAssert.AreEqual(keptColor, (Color)Engine.BuiltinVector("derud_LightColor0"), "the kept light in the first slot");
            NAssert.AreEqual(new Color(0f, 0f, 0f, 0f), (Color)Engine.BuiltinVector("derud_LightColor1"), "no light after it");

            Graphics.SetupVertexLights(new Light[0]);
            NAssert.AreEqual(0f, Engine.BuiltinVector("derud_VertexLightParams").x, "an empty array sets no light");
            NAssert.AreEqual(new Color(0f, 0f, 0f, 0f), (Color)Engine.BuiltinVector("derud_LightColor0"));
            Graphics.SetupVertexLights(new[] { kept });
            Graphics.SetupVertexLights(null);
            NAssert.AreEqual(0f, Engine.BuiltinVector("derud_VertexLightParams").x, "no array sets no light");
            NAssert.AreEqual(new Color(0f, 0f, 0f, 0f), (Color)Engine.BuiltinVector("derud_LightColor0"));
        }

        [Test]
        public void ProbeGroupsKeepNoPositions()
        {
            LightProbeGroup group = Make<LightProbeGroup>("probes");
            group.probePositions = new[] { Vector3.one, Vector3.up };
            Vector3[] first = group.probePositions;
            NAssert.AreEqual(0, first.Length);
            NAssert.AreNotSame(first, group.probePositions);
        }

        [Test]
        public void LensFlareMembersReadBackAndALightStartsWithoutAFlare()
        {
            LensFlare lens = Make<LensFlare>("flare");
            NAssert.IsNull(lens.flare);
            NAssert.AreEqual(1f, lens.brightness);
            NAssert.AreEqual(3f, lens.fadeSpeed);
            lens.brightness = 0.25f;
            lens.fadeSpeed = 6f;
            lens.color = new Color(1f, 0.5f, 0f, 1f);
            NAssert.AreEqual(0.25f, lens.brightness);
            NAssert.AreEqual(6f, lens.fadeSpeed);
            NAssert.AreEqual(new Color(1f, 0.5f, 0f, 1f), lens.color);
            Light light = Make<Light>("light");
            NAssert.IsNull(light.flare);
            light.flare = null;
            NAssert.IsNull(light.flare);
            Object.DestroyImmediate(lens);
            NAssert.Throws<NullReferenceException>(() => lens.brightness = 1f);
            NAssert.Throws<NullReferenceException>(() => { float unused = lens.fadeSpeed; });
        }

        [Test]
        public void AFlareLayerIsTheCamerasBehaviourAndTurnsOff()
        {
            FlareLayer layer = Make<FlareLayer>("camera");
            NAssert.IsNotNull(layer.GetComponent<Camera>(), "the camera comes with it");
            NAssert.AreSame(layer, layer.gameObject.GetComponent<FlareLayer>());
            NAssert.IsTrue(layer.enabled);
            layer.enabled = false;
            NAssert.IsFalse(layer.enabled);
        }
    }
}
