using System;
using System.Collections.Generic;
using System.Reflection;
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
        readonly List<string> m_Errors = new List<string>();

        void Record(string condition, string stackTrace, LogType type)
        {
            if (type == LogType.Warning)
                m_Warnings.Add(condition);
            else if (type == LogType.Error)
                m_Errors.Add(condition);
        }

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            m_Warnings.Clear();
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
            NAssert.AreEqual(0.5f, lods[0].screenRelativeHeight);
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

        // The levels come from one internal call as new records holding new renderer arrays,
        // which outlive a collection right after the call.
        [Test]
        public void GetLODsHandsOutFreshLevelsThatSurviveACollection()
        {
            MethodInfo getLODs = typeof(LODGroup).GetMethod("GetLODs", BindingFlags.Public | BindingFlags.Instance);
            NAssert.AreNotEqual((MethodImplAttributes)0, getLODs.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall);

            LODGroup group = Make("Group").AddComponent<LODGroup>();
            LOD[] given = new LOD[8];
            for (int i = 0; i < given.Length; ++i)
            {
                Renderer[] renderers = new Renderer[i + 1];
                for (int j = 0; j <= i; ++j)
                    renderers[j] = Make("Level" + i + "Renderer" + j).AddComponent<MeshRenderer>();
                given[i] = new LOD(0.9f - 0.1f * i, renderers) { fadeTransitionWidth = 0.05f * i };
            }
            group.SetLODs(given);

            LOD[] first = group.GetLODs();
            GC.Collect();
            GC.WaitForPendingFinalizers();
            NAssert.AreEqual(given.Length, first.Length);
            for (int i = 0; i < given.Length; ++i)
            {
                NAssert.AreEqual(given[i].screenRelativeHeight, first[i].screenRelativeHeight, 1e-6f, "level " + i);
                NAssert.AreEqual(given[i].fadeTransitionWidth, first[i].fadeTransitionWidth, 1e-6f, "level " + i);
                NAssert.AreNotSame(given[i].renderers, first[i].renderers);
                CollectionAssert.AreEqual(given[i].renderers, first[i].renderers, "level " + i);
            }

            first[0].renderers[0] = null;
            LOD[] second = group.GetLODs();
            NAssert.AreNotSame(first, second);
            NAssert.AreEqual(given[0].renderers[0], second[0].renderers[0], "a returned array is the caller's own");
        }

        // A renderer whose world bounds run from (9, -1, -1) to (13, 1, 1): a box mesh of
        // 4 x 2 x 2 centred at x 11.
        Renderer BoxRenderer(string name)
        {
            GameObject gameObject = Make(name);
            gameObject.transform.position = new Vector3(11, 0, 0);
            Mesh mesh = new Mesh();
            m_Made.Add(mesh);
            mesh.vertices = new[] { new Vector3(-2, -1, -1), new Vector3(2, 1, 1), new Vector3(2, -1, 1) };
            mesh.triangles = new[] { 0, 1, 2 };
            gameObject.AddComponent<MeshFilter>().sharedMesh = mesh;
            return gameObject.AddComponent<MeshRenderer>();
        }

        static string Describe(LODGroup group)
        {
            List<string> parts = new List<string>();
            foreach (LOD lod in group.GetLODs())
            {
                List<string> names = new List<string>();
                foreach (Renderer renderer in lod.renderers)
                    names.Add(renderer == null ? "none" : renderer.name);
                parts.Add(lod.screenRelativeHeight + "/" + lod.fadeTransitionWidth + ":" + string.Join(",", names.ToArray()));
            }
            return string.Join(" ", parts.ToArray()) + " size " + group.size + " at " + group.localReferencePoint;
        }

        // Heights and widths outside 0..1, a null renderer and a level without renderers.
        static LOD[] UnclampedLevels(Renderer box)
        {
            return new[]
            {
                new LOD(1.5f, new Renderer[] { box }) { fadeTransitionWidth = 2f },
                new LOD(0.25f, new Renderer[] { null, box }) { fadeTransitionWidth = 0.5f },
                new LOD(-0.5f, null) { fadeTransitionWidth = -1f },
            };
        }

        [Test]
        public void SetLODsClampsStoresAndRecalculatesTheBounds()
        {
            LODGroup group = Make("Group").AddComponent<LODGroup>();
            group.size = 7f;
            group.SetLODs(UnclampedLevels(BoxRenderer("Box")));
            NAssert.AreEqual("1/1:Box 0.25/0.5:none,Box 0/0: size 4 at (11.0, 0.0, 0.0)", Describe(group));
            NAssert.AreEqual(0, m_Warnings.Count + m_Errors.Count, string.Join("\n", m_Errors.ToArray()));

            // The obsolete spelling is the same call.
            LODGroup other = Make("Other").AddComponent<LODGroup>();
#pragma warning disable 618
            other.SetLODS(UnclampedLevels(BoxRenderer("Box")));
#pragma warning restore 618
            NAssert.AreEqual(Describe(group), Describe(other));
            NAssert.AreEqual(0, m_Warnings.Count + m_Errors.Count, string.Join("\n", m_Errors.ToArray()));
        }

        [Test]
        public void NineLevelsKeepTheFirstEightWithAWarning()
        {
            LODGroup group = Make("Group").AddComponent<LODGroup>();
            LOD[] levels = new LOD[9];
            for (int i = 0; i < levels.Length; ++i)
                levels[i] = new LOD(0.9f - 0.1f * i, new Renderer[0]);
            group.SetLODs(levels);
            NAssert.AreEqual(new[] { "SetLODs: Attempting to set more then the maximum number of LODS (8) clamping" }, m_Warnings.ToArray());
            NAssert.AreEqual(8, group.lodCount);
            NAssert.AreEqual(0.2f, group.GetLODs()[7].screenRelativeHeight, 1e-6f);
        }

        // A level not below the one before refuses the whole array; clamping comes first, so two
        // heights above 1 are equal.
        [TestCase(new[] { 0.5f, 0.5f })]
        [TestCase(new[] { 0.5f, 0.25f, 0.3f })]
        [TestCase(new[] { 1.5f, 1.2f })]
        public void AHeightOutOfOrderIsRefusedAndChangesNothing(float[] heights)
        {
            Renderer box = BoxRenderer("Box");
            LODGroup group = Make("Group").AddComponent<LODGroup>();
            group.SetLODs(new[] { new LOD(0.75f, new Renderer[] { box }) });
            string before = Describe(group);
            LOD[] levels = new LOD[heights.Length];
            for (int i = 0; i < heights.Length; ++i)
                levels[i] = new LOD(heights[i], new Renderer[0]);
            group.SetLODs(levels);
            NAssert.AreEqual(new[] { "SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a higher detail LOD level." },
                             m_Errors.ToArray());
            NAssert.AreEqual(before, Describe(group));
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
