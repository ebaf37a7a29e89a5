using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using System.Threading;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace CullingGroupNUnitTests
{
    // CullingGroup over the engine's culling: a camera at the origin looking along +z on the
    // headless screen, culled on request.
    [TestFixture]
    public class CullingGroupTests
    {
        readonly List<Object> m_Made = new List<Object>();
        readonly List<CullingGroup> m_Groups = new List<CullingGroup>();
        readonly List<string> m_Events = new List<string>();

        [SetUp]
        public void Begin()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            m_Events.Clear();
        }

        [TearDown]
        public void End()
        {
            foreach (CullingGroup group in m_Groups)
                group.Dispose();
            m_Groups.Clear();
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
        }

        Camera MakeCamera(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject.AddComponent<Camera>();
        }

        CullingGroup MakeGroup()
        {
            CullingGroup group = new CullingGroup();
            m_Groups.Add(group);
            return group;
        }

        void Record(CullingGroupEvent e)
        {
            m_Events.Add(e.index + ":" + (e.isVisible ? "v" : "i") + e.currentDistance);
        }

        // Delivers records through the engine's entry point, as the culling does.
        static void Deliver(CullingGroup group, byte[] records, int count)
        {
            IntPtr buffer = Marshal.AllocHGlobal(Math.Max(records.Length, 1));
            try
            {
                Marshal.Copy(records, 0, buffer, records.Length);
                MethodInfo send = typeof(CullingGroup).GetMethod("SendEvents", BindingFlags.NonPublic | BindingFlags.Static);
                try
                {
                    send.Invoke(null, new object[] { group, buffer, count });
                }
                catch (TargetInvocationException e)
                {
                    throw e.InnerException;
                }
            }
            finally
            {
                Marshal.FreeHGlobal(buffer);
            }
        }

        static byte[] OneRecord(int index, byte previous, byte current)
        {
            byte[] bytes = new byte[8];
            BitConverter.GetBytes(index).CopyTo(bytes, 0);
            bytes[4] = previous;
            bytes[5] = current;
            bytes[6] = 0xEE;  // padding: never read
            bytes[7] = 0xEE;
            return bytes;
        }

        static CullingGroupEvent ReadOne(int index, byte previous, byte current)
        {
            CullingGroup group = new CullingGroup();
            CullingGroupEvent seen = new CullingGroupEvent();
            group.onStateChanged = e => seen = e;
            Deliver(group, OneRecord(index, previous, current), 1);
            group.Dispose();
            return seen;
        }

        [Test]
        public void EventRecordsReadTheirStateBytes()
        {
            CullingGroupEvent e = ReadOne(7, 0x85, 0x03);
            Assert.AreEqual(7, e.index);
            Assert.IsTrue(e.wasVisible);
            Assert.IsFalse(e.isVisible);
            Assert.IsTrue(e.hasBecomeInvisible);
            Assert.IsFalse(e.hasBecomeVisible);
            Assert.AreEqual(5, e.previousDistance);
            Assert.AreEqual(3, e.currentDistance);

            e = ReadOne(-2, 0x82, 0x82);
            Assert.AreEqual(-2, e.index);
            Assert.IsTrue(e.isVisible);
            Assert.IsTrue(e.wasVisible);
            Assert.IsFalse(e.hasBecomeVisible);
            Assert.IsFalse(e.hasBecomeInvisible);
            Assert.AreEqual(2, e.currentDistance);

            e = ReadOne(0, 0x7F, 0xFF);
            Assert.IsTrue(e.hasBecomeVisible);
            Assert.AreEqual(127, e.previousDistance);
            Assert.AreEqual(8, Marshal.SizeOf(typeof(CullingGroupEvent)));
        }

        [Test]
        public void SendEventsCallsNothingForNoRecordsOrNoHandlerAndRefusesANullGroup()
        {
            CullingGroup group = MakeGroup();
            int calls = 0;
            Deliver(group, OneRecord(0, 0, 0x80), 1);  // no handler
            group.onStateChanged = e => calls++;
            Deliver(group, OneRecord(0, 0, 0x80), 0);
            Deliver(group, OneRecord(0, 0, 0x80), -3);
            Assert.AreEqual(0, calls);
            Assert.Throws<NullReferenceException>(() => Deliver(null, OneRecord(0, 0, 0x80), 1));
        }

        [Test]
        public void CombinedHandlersRunInOrderAndAHandlerClearingTheFieldEndsTheBatch()
        {
            CullingGroup group = MakeGroup();
            List<string> calls = new List<string>();
            group.onStateChanged += e => calls.Add("first " + e.index);
            group.onStateChanged += e => calls.Add("second " + e.index);
            byte[] two = new byte[16];
            OneRecord(3, 0, 0x80).CopyTo(two, 0);
            OneRecord(4, 0x80, 0).CopyTo(two, 8);
            Deliver(group, two, 2);
            CollectionAssert.AreEqual(new[] { "first 3", "second 3", "first 4", "second 4" }, calls);

            calls.Clear();
            group.onStateChanged = e => { calls.Add("clearing " + e.index); group.onStateChanged = null; };
            Assert.Throws<NullReferenceException>(() => Deliver(group, two, 2));
            CollectionAssert.AreEqual(new[] { "clearing 3" }, calls);
        }

        [Test]
        public void EraseSwapBackOfAScriptArray()
        {
            int[] array = { 10, 11, 12, 13 };
            int size = 3;
            CullingGroup.EraseSwapBack(1, array, ref size);
            Assert.AreEqual(2, size);
            Assert.AreEqual(12, array[1]);
            size = 0;
            Assert.Throws<IndexOutOfRangeException>(() => CullingGroup.EraseSwapBack(0, array, ref size));
            Assert.AreEqual(-1, size);
            size = 2;
            Assert.Throws<NullReferenceException>(() => CullingGroup.EraseSwapBack<int>(0, null, ref size));
            Assert.AreEqual(1, size);
        }

        [Test]
        public void DisposeTwiceIsHarmlessAndEveryOtherCallRaisesGetRef()
        {
            int before = Engine.CullingGroupCount();
            CullingGroup group = new CullingGroup();
            Assert.AreEqual(before + 1, Engine.CullingGroupCount());
            Assert.IsTrue(group.enabled);
            group.Dispose();
            group.Dispose();
            Assert.AreEqual(before, Engine.CullingGroupCount());
            List<TestDelegate> calls = new List<TestDelegate>
            {
                () => { bool b = group.enabled; },
                () => group.enabled = false,
                () => { Camera c = group.targetCamera; },
                () => group.targetCamera = null,
                () => group.SetBoundingSpheres(new BoundingSphere[1]),
                () => group.SetBoundingSphereCount(0),
                () => group.EraseSwapBack(0),
                () => group.QueryIndices(true, null, 0),
                () => group.IsVisible(0),
                () => group.GetDistance(0),
                () => group.SetBoundingDistances(new float[] { 1 }),
                () => group.SetDistanceReferencePoint(Vector3.zero),
                () => group.SetDistanceReferencePoint((Transform)null),
            };
            foreach (TestDelegate call in calls)
            {
                NullReferenceException raised = Assert.Throws<NullReferenceException>(call);
                Assert.AreEqual("GetRef", raised.Message);
            }
            // onStateChanged is a plain field: it still works.
            group.onStateChanged = Record;
            Assert.IsNotNull(group.onStateChanged);
        }

        [Test]
        public void EnabledAndTargetCameraRoundTrip()
        {
            CullingGroup group = MakeGroup();
            int enabled = Engine.CullingGroupCount();
            group.enabled = false;
            Assert.IsFalse(group.enabled);
            Assert.AreEqual(enabled - 1, Engine.CullingGroupCount());
            group.enabled = true;
            Assert.AreEqual(enabled, Engine.CullingGroupCount());
            Assert.IsNull(group.targetCamera);
            Camera camera = MakeCamera("target");
            group.targetCamera = camera;
            Assert.AreSame(camera, group.targetCamera);
            Object.DestroyImmediate(camera.gameObject);
            Assert.IsTrue(group.targetCamera == null);
            group.targetCamera = null;
            Assert.IsTrue(group.targetCamera == null);
        }

        [Test]
        public void IndexChecksAndTheSphereCountLimit()
        {
            CullingGroup group = MakeGroup();
            group.SetBoundingSpheres(new BoundingSphere[10]);
            Engine.BeginLogCapture();
            group.SetBoundingSphereCount(11);
            group.SetBoundingSphereCount(-1);
            group.EraseSwapBack(10);
            Engine.EndLogCapture();
            Assert.AreEqual(3, Engine.LogEntryCount());
            Assert.AreEqual("Bounding sphere count must be less or equal to the bounding sphere array.", Engine.LogEntryMessage(0));
            Assert.AreEqual((int)LogType.Warning, Engine.LogEntryType(0));
            Assert.AreEqual("CullingGroup index is out of bounds", Engine.LogEntryMessage(2));
            Assert.AreEqual((int)LogType.Error, Engine.LogEntryType(2));
            // The count stayed 10: sphere 9 is there, 10 is not.
            Assert.IsFalse(group.IsVisible(9));
            foreach (int index in new[] { -1, 10, int.MaxValue })
            {
                IndexOutOfRangeException e = Assert.Throws<IndexOutOfRangeException>(() => group.IsVisible(index));
                Assert.AreEqual("Sphere index is out of range.", e.Message);
                e = Assert.Throws<IndexOutOfRangeException>(() => group.GetDistance(index));
                Assert.AreEqual("Sphere index is out of range.", e.Message);
            }
            IndexOutOfRangeException first = Assert.Throws<IndexOutOfRangeException>(() => group.QueryIndices(false, new int[2], -1));
            Assert.AreEqual("firstIndex must not be negative.", first.Message);
            // A null sphere array leaves no spheres.
            group.SetBoundingSpheres(null);
            Assert.Throws<IndexOutOfRangeException>(() => group.IsVisible(0));
            Assert.AreEqual(0, group.QueryIndices(false, null, 0));
        }

        [Test]
        public void DistanceLimitsAreRefusedWithTheirMessages()
        {
            CullingGroup group = MakeGroup();
            float[] tooMany = new float[128];
            for (int i = 0; i < tooMany.Length; i++)
                tooMany[i] = i;
            Engine.BeginLogCapture();
            group.SetBoundingDistances(tooMany);
            group.SetBoundingDistances(new float[] { 3, 1 });
            Engine.EndLogCapture();
            Assert.AreEqual(2, Engine.LogEntryCount());
            Assert.AreEqual("CullingGroup only supports a maximum of 127 bounding distances.", Engine.LogEntryMessage(0));
            Assert.AreEqual("CullingGroup bounding distances must be sorted in ascending order.", Engine.LogEntryMessage(1));
            Engine.BeginLogCapture();
            Array.Resize(ref tooMany, 127);
            group.SetBoundingDistances(tooMany);
            group.SetBoundingDistances(null);
            Engine.EndLogCapture();
            Assert.AreEqual(0, Engine.LogEntryCount());
        }

        // Sphere 0 in view near, 1 behind the camera, 2 in view past 10, 3 in view between 3 and 10.
        static BoundingSphere[] Scene()
        {
            return new[]
            {
                new BoundingSphere(new Vector3(0, 0, 2), 0.5f),
                new BoundingSphere(new Vector3(0, 0, -5), 0.5f),
                new BoundingSphere(new Vector3(0, 0, 20), 0.5f),
                new BoundingSphere(new Vector3(0, 0, 6), 0.5f),
            };
        }

        [Test]
        public void TheTargetCamerasCullSendsTheChangesVisibleFirst()
        {
            Camera camera = MakeCamera("eye");
            CullingGroup group = MakeGroup();
            BoundingSphere[] spheres = Scene();
            group.SetBoundingSpheres(spheres);
            group.SetBoundingDistances(new float[] { 3, 10 });
            group.SetDistanceReferencePoint(Vector3.zero);
            group.onStateChanged = Record;
            Engine.CullCamera(camera);
            Assert.IsEmpty(m_Events, "no target camera: no events");
            group.targetCamera = camera;
            Engine.CullCamera(camera);
            CollectionAssert.AreEqual(new[] { "0:v0", "3:v1", "1:i1", "2:i2" }, m_Events);
            Assert.IsTrue(group.IsVisible(0));
            Assert.IsFalse(group.IsVisible(2));
            Assert.AreEqual(2, group.GetDistance(2));

            // The array is read in place: moving a sphere counts at the next cull.
            m_Events.Clear();
            spheres[3].position = new Vector3(0, 0, 1);
            spheres[0].position = new Vector3(0, 0, -1);
            Engine.CullCamera(camera);
            CollectionAssert.AreEqual(new[] { "3:v0", "0:i0" }, m_Events);

            // The queries read the current states.
            int[] result = new int[4];
            Assert.AreEqual(1, group.QueryIndices(true, result, 0));
            Assert.AreEqual(3, result[0]);
            Assert.AreEqual(2, group.QueryIndices(0, result, 0));  // band 0 whatever the visibility
            CollectionAssert.AreEqual(new[] { 0, 3 }, new[] { result[0], result[1] });
            Assert.AreEqual(1, group.QueryIndices(false, 1, result, 0));
            Assert.AreEqual(1, result[0]);
            Assert.AreEqual(3, group.QueryIndices(false, null, 0));
        }

        [Test]
        public void QueryIndicesScansNoFurtherThanTheResultArray()
        {
            Camera camera = MakeCamera("eye");
            CullingGroup group = MakeGroup();
            BoundingSphere[] spheres = new BoundingSphere[10];
            for (int i = 0; i < spheres.Length; i++)
                spheres[i] = new BoundingSphere(new Vector3(0, 0, 5 + i), 0.5f);
            group.SetBoundingSpheres(spheres);
            group.targetCamera = camera;
            Engine.CullCamera(camera);
            int[] result = { -1, -1, -1 };
            Assert.AreEqual(3, group.QueryIndices(true, result, 2));
            CollectionAssert.AreEqual(new[] { 2, 3, 4 }, result);
            // Near the end the sphere count bounds the scan, not the array.
            result = new[] { -1, -1, -1 };
            Assert.AreEqual(2, group.QueryIndices(true, result, 8));
            CollectionAssert.AreEqual(new[] { 8, 9, -1 }, result);
            Assert.AreEqual(0, group.QueryIndices(true, result, 10));
        }

        [Test]
        public void ADistanceReferenceTransformIsFollowed()
        {
            Camera camera = MakeCamera("eye");
            GameObject reference = new GameObject("reference");
            m_Made.Add(reference);
            CullingGroup group = MakeGroup();
            group.SetBoundingSpheres(Scene());
            group.SetBoundingDistances(new float[] { 3, 10 });
            group.targetCamera = camera;
            group.SetDistanceReferencePoint(reference.transform);
            reference.transform.position = new Vector3(0, 0, 20);
            Engine.CullCamera(camera);
            Assert.AreEqual(0, group.GetDistance(2));
            Assert.AreEqual(2, group.GetDistance(0));
            // A point replaces the transform.
            group.SetDistanceReferencePoint(new Vector3(0, 0, 2));
            Engine.CullCamera(camera);
            Assert.AreEqual(0, group.GetDistance(0));
        }

        [Test]
        public void AGroupDisposedInItsOwnCallbackHearsNothingMore()
        {
            Camera camera = MakeCamera("eye");
            int before = Engine.CullingGroupCount();
            CullingGroup group = new CullingGroup();
            CullingGroup other = MakeGroup();
            foreach (CullingGroup g in new[] { group, other })
            {
                g.SetBoundingSpheres(Scene());
                g.targetCamera = camera;
            }
            int calls = 0;
            group.onStateChanged = e => { calls++; group.Dispose(); };
            other.onStateChanged = Record;
            Engine.CullCamera(camera);
            // Spheres 0, 2 and 3 are in view: the batch being delivered goes on to its end; the
            // second batch (none here) would not be sent.
            Assert.AreEqual(3, calls, "the rest of the first batch");
            Assert.AreEqual(3, m_Events.Count, "the other group was served");
            Assert.AreEqual(before + 1, Engine.CullingGroupCount());
            Assert.Throws<NullReferenceException>(() => group.IsVisible(0));
            Engine.CullCamera(camera);
            Assert.AreEqual(3, calls);
        }

        [Test]
        public void AThrowingHandlerIsLoggedAndItsChangesCountAsReported()
        {
            Camera camera = MakeCamera("eye");
            CullingGroup group = MakeGroup();
            group.SetBoundingSpheres(Scene());
            group.SetBoundingDistances(new float[] { 3, 10 });
            group.targetCamera = camera;
            int calls = 0;
            group.onStateChanged = e => { calls++; throw new InvalidOperationException("handler failed"); };
            Engine.BeginLogCapture();
            Engine.CullCamera(camera);
            Engine.EndLogCapture();
            // One throw per batch: each ends its batch.
            Assert.AreEqual(2, calls);
            Assert.AreEqual(2, Engine.LogEntryCount());
            StringAssert.Contains("handler failed", Engine.LogEntryMessage(0));
            calls = 0;
            Engine.CullCamera(camera);
            Assert.AreEqual(0, calls, "nothing is reported again");
        }

        [Test]
        public void TheFinaliserReportsAndQueuesTheReleaseForTheMainThread()
        {
            Engine.DrainMainThreadReleases();
            int before = Engine.CullingGroupCount();
            CullingGroup group = new CullingGroup();
            MethodInfo failure = typeof(CullingGroup).GetMethod("FinalizerFailure", BindingFlags.NonPublic | BindingFlags.Instance);
            Engine.BeginLogCapture();
            Thread finaliser = new Thread(() => failure.Invoke(group, null));
            finaliser.Start();
            finaliser.Join();
            Engine.EndLogCapture();
            Assert.AreEqual(1, Engine.LogEntryCount());
            Assert.AreEqual("Culling group was not disposed. You have to call Dispose explicitly from the main thread. This will likely result in a crash.",
                Engine.LogEntryMessage(0));
            Assert.AreEqual(1, Engine.QueuedMainThreadReleases());
            Assert.AreEqual(before + 1, Engine.CullingGroupCount(), "still there until the main thread releases it");
            Assert.Throws<NullReferenceException>(() => group.IsVisible(0));
            Engine.DrainMainThreadReleases();
            Assert.AreEqual(before, Engine.CullingGroupCount());
            group.Dispose();
        }
    }
}
