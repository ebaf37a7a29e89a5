using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.VR;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace SceneComponentsNUnitTests
{
    // LOD groups, projectors, occlusion portals and the VR settings as script code sees them: the
    // values they keep, the repairs, and the refusals that log a warning and change nothing.
    [TestFixture]
    public class SceneComponentsTests
    {
        readonly List<Object> m_Made = new List<Object>();
        readonly List<string> m_Warnings = new List<string>();

        void Record(string condition, string stackTrace, LogType type)
        {
            if (type == LogType.Warning)
                m_Warnings.Add(condition);
        }

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            m_Warnings.Clear();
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
        }

        GameObject Make(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject;
        }

        [Test]
        public void LODsRoundTripAndForcingOutsideTheCountWarns()
        {
            LODGroup group = Make("Group").AddComponent<LODGroup>();
            NAssert.AreEqual(3, group.lodCount, "a new group has three levels");
            Renderer near = Make("Near").AddComponent<MeshRenderer>();
            Renderer far = Make("Far").AddComponent<MeshRenderer>();
            group.SetLODs(new LOD[] { new LOD(0.5f, new Renderer[] { near }), new LOD(0.1f, new Renderer[] { far, near }) });
            LOD[] lods = group.GetLODs();
            NAssert.AreEqual(2, lods.Length);
            NAssert.AreEqual(0.5f, lods[0].screenRelativeTransitionHeight);
            NAssert.AreEqual(near, lods[0].renderers[0]);
            NAssert.AreEqual(2, lods[1].renderers.Length);
            NAssert.AreEqual(far, lods[1].renderers[0]);

            group.ForceLOD(2);
            NAssert.AreEqual(1, m_Warnings.Count);
            NAssert.AreEqual("SetLODs: Attempting to force a LOD outside the number available LODs", m_Warnings[0]);
            group.ForceLOD(1);
            group.ForceLOD(-1);
            NAssert.AreEqual(1, m_Warnings.Count, "levels inside the count are forced without a word");

            group.fadeMode = LODFadeMode.CrossFade;
            group.animateCrossFading = true;
            NAssert.AreEqual(LODFadeMode.CrossFade, group.fadeMode);
            NAssert.IsTrue(group.animateCrossFading);
            group.size = 4f;
            group.localReferencePoint = new Vector3(1, 2, 3);
            NAssert.AreEqual(4f, group.size);
            NAssert.AreEqual(new Vector3(1, 2, 3), group.localReferencePoint);
        }

        [Test]
        public void CrossFadeDurationMustBePositive()
        {
            float before = LODGroup.crossFadeAnimationDuration;
            ArgumentException refused = NAssert.Throws<ArgumentException>(() => LODGroup.crossFadeAnimationDuration = 0f);
            StringAssert.Contains("Duration must be positive.", refused.Message);
            NAssert.AreEqual(before, LODGroup.crossFadeAnimationDuration);
            LODGroup.crossFadeAnimationDuration = 0.25f;
            NAssert.AreEqual(0.25f, LODGroup.crossFadeAnimationDuration);
            LODGroup.crossFadeAnimationDuration = before;
        }

        [Test]
        public void ProjectorSettersRepairTheirRanges()
        {
            Projector projector = Make("Projector").AddComponent<Projector>();
            NAssert.AreEqual(60f, projector.fieldOfView);
            projector.nearClipPlane = 0f;
            NAssert.AreEqual(0.01f, projector.nearClipPlane, 1e-6f);
            projector.farClipPlane = 0f;
            NAssert.AreEqual(0.02f, projector.farClipPlane, 1e-6f);
            projector.ignoreLayers = 1 << 8;
            NAssert.AreEqual(1 << 8, projector.ignoreLayers);
            NAssert.IsNull(projector.material);
        }

        [Test]
        public void PortalsAndAreasKeepTheirValues()
        {
            GameObject gameObject = Make("Door");
            OcclusionPortal portal = gameObject.AddComponent<OcclusionPortal>();
            NAssert.IsTrue(portal.open);
            portal.open = false;
            NAssert.IsFalse(portal.open);
            OcclusionArea area = gameObject.AddComponent<OcclusionArea>();
            NAssert.AreEqual(Vector3.one, area.size);
            area.center = new Vector3(0, 1, 0);
            NAssert.AreEqual(new Vector3(0, 1, 0), area.center);
        }

        [Test]
        public void EnablingVRWithoutSupportWarnsAndChangesNothing()
        {
            bool before = VRSettings.enabled;
            VRSettings.enabled = true;
            NAssert.AreEqual(before, VRSettings.enabled);
            VRSettings.loadedDevice = VRDeviceType.Split;
            NAssert.AreEqual(VRDeviceType.None, VRSettings.loadedDevice);
            NAssert.GreaterOrEqual(m_Warnings.Count, 1, "the device request is refused with a warning");
            foreach (string warning in m_Warnings)
                NAssert.AreEqual("Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.", warning);
            NAssert.AreEqual("none", VRDevice.family);
            NAssert.AreEqual(Vector3.zero, InputTracking.GetLocalPosition(VRNode.Head));
        }
    }
}
