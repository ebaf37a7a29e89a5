using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsInputTests
{
    // Members a property reference reads and writes.
    public class Holder : RezuZarozuzer
    {
        public int number;
        public float fraction;
        public string text;
        public Vector3 place = new Vector3(1f, 2f, 3f);
        public object anything;
        public int readOnly { get { return 5; } }
        int mWritable;
        public int writable { get { return mWritable; } set { mWritable = value; } }
    }

    [TestFixture]
    public class PropertyReferenceTests : InputFixture
    {
        // (value, member, expected result, expected member value afterwards)
        public static readonly object[] conversions =
        {
            new object[] { 2.6f, "number", true, 3 },
            new object[] { 2.4f, "number", true, 2 },
            new object[] { 2.5f, "number", true, 2 },
            new object[] { "12", "number", true, 12 },
            new object[] { "12a", "number", false, 0 },
            new object[] { 7, "text", true, "7" },
            new object[] { 1.5f, "text", true, "1.5" },
            new object[] { "1.25", "fraction", true, 1.25f },
            new object[] { 3, "fraction", false, 0f },
            new object[] { 9, "writable", true, 9 },
            new object[] { 9, "readOnly", false, 5 },
            new object[] { 9, "missing", false, null },
        };

        [TestCaseSource("conversions")]
        public void SetConvertsTheValueToTheMembersType(object value, string member, bool stored, object after)
        {
            Holder h = Make<Holder>("holder");
            PropertyReference reference = new PropertyReference(h, member);
            bool result = false;
            Engine.LoggedDuring(() => result = reference.Set(value));
            Assert.AreEqual(stored, result);
            Assert.AreEqual(after, reference.Get());
        }

        [Test]
        public void AFailedConversionIsLoggedAndKeepsTheMembersValue()
        {
            Holder h = Make<Holder>("holder");
            h.number = 4;
            PropertyReference reference = new PropertyReference(h, "number");
            string[] lines = Engine.LoggedDuring(() => Assert.IsFalse(reference.Set("12a"))).ToArray();
            Assert.AreEqual(4, h.number);
            Assert.IsTrue(lines.Any(line => line.Contains("Unable to convert System.String to System.Int32")),
                          string.Join("\n", lines));
        }

        [Test]
        public void NoneIsStoredIntoAReferenceMemberButNeverIntoAValueMember()
        {
            Holder h = Make<Holder>("holder");
            h.text = "kept";
            h.anything = "something";
            h.number = 4;
            h.writable = 6;
            Assert.IsTrue(new PropertyReference(h, "text").Set(null));
            Assert.IsNull(h.text, "none, not the text standing for none");
            Assert.IsTrue(new PropertyReference(h, "anything").Set(null));
            Assert.IsNull(h.anything);
            Assert.IsFalse(new PropertyReference(h, "number").Set(null));
            Assert.AreEqual(4, h.number, "a field of a value type keeps its value");
            Assert.IsFalse(new PropertyReference(h, "writable").Set(null));
            Assert.AreEqual(6, h.writable, "a property of a value type keeps its value");
            Assert.IsFalse(new PropertyReference(h, "place").Set(null));
            Assert.AreEqual(new Vector3(1f, 2f, 3f), h.place);
            Assert.IsFalse(new PropertyReference(h, "readOnly").Set(null));
        }

        [Test]
        public void TheStaticConversionsAnswerForTypesAndValues()
        {
            Assert.IsTrue(PropertyReference.Convert(typeof(string), typeof(object)));
            Assert.IsTrue(PropertyReference.Convert(typeof(int), typeof(string)));
            Assert.IsFalse(PropertyReference.Convert(typeof(string), typeof(int)), "no value to parse");
            Assert.IsTrue(PropertyReference.Convert("3", typeof(int)));
            Assert.IsFalse(PropertyReference.Convert(3, typeof(float)));
            object none = null;
            Assert.IsTrue(PropertyReference.Convert(ref none, typeof(object), typeof(string)));
            Assert.AreEqual("null", none);
        }

        [Test]
        public void ReferencesCompareByTargetAndNameAndNameThemselves()
        {
            Holder h = Make<Holder>("holder");
            PropertyReference a = new PropertyReference(h, "number");
            Assert.IsTrue(a.Equals(new PropertyReference(h, "number")));
            Assert.IsFalse(a.Equals(new PropertyReference(h, "text")));
            Assert.IsFalse(a.Equals(null), "a valid reference is not none");
            Assert.IsTrue(new PropertyReference().Equals(null), "an invalid one is");
            Assert.AreEqual(a.GetHashCode(), new PropertyReference().GetHashCode());
            Assert.AreEqual("Holder.number", a.ToString());
            Assert.AreEqual("Holder.[property]", new PropertyReference(h, "").ToString());
            Assert.IsNull(new PropertyReference().ToString());
        }

        [Test]
        public void RetargetingByPropertyDropsTheCachedMemberButSetKeepsIt()
        {
            Holder h = Make<Holder>("holder");
            Recorder r = Make<Recorder>("recorder");
            PropertyReference reference = new PropertyReference(h, "number");
            Assert.AreEqual(typeof(int), reference.GetPropertyType());
            reference.name = "text";
            Assert.AreEqual(typeof(string), reference.GetPropertyType());
            reference.Set(r, "number");
            Assert.AreEqual(typeof(string), reference.GetPropertyType(), "the member cached for the old name");
            reference.Reset();
            Assert.AreEqual(typeof(int), reference.GetPropertyType());
            Assert.AreEqual(7, reference.Get());
        }

        [Test]
        public void IsEnabledFollowsTheTargetBehaviour()
        {
            Holder h = Make<Holder>("holder");
            PropertyReference reference = new PropertyReference(h, "number");
            Assert.IsTrue(reference.isEnabled);
            h.enabled = false;
            Assert.IsFalse(reference.isEnabled);
            Assert.IsTrue(new PropertyReference(h.transform, "position").isEnabled, "not a behaviour");
            Assert.IsFalse(new PropertyReference().isEnabled);
        }
    }

    [TestFixture]
    public class PropertyBindingTests : InputFixture
    {
        PropertyBinding Bind(Holder from, string fromName, Holder to, string toName, PropertyBinding.Direction direction)
        {
            PropertyBinding binding = Make<PropertyBinding>("binding");
            binding.source = new PropertyReference(from, fromName);
            binding.target = new PropertyReference(to, toName);
            binding.direction = direction;
            return binding;
        }

        [Test]
        public void OneWayBindingsCopyTheirSideOver()
        {
            Holder a = Make<Holder>("a"), b = Make<Holder>("b");
            a.fraction = 2.6f;
            b.text = "40";
            Bind(a, "fraction", b, "number", PropertyBinding.Direction.SourceUpdatesTarget).UpdateTarget();
            Assert.AreEqual(3, b.number);
            Bind(a, "number", b, "text", PropertyBinding.Direction.TargetUpdatesSource).UpdateTarget();
            Assert.AreEqual(40, a.number);
        }

        [Test]
        public void ATwoWayBindingCarriesTheSideThatChangedAndTheSourceWinsATie()
        {
            Holder a = Make<Holder>("a"), b = Make<Holder>("b");
            a.number = 1;
            PropertyBinding binding = Bind(a, "number", b, "number", PropertyBinding.Direction.BiDirectional);
            binding.UpdateTarget();
            Assert.AreEqual(1, b.number, "the first step copies the source");
            b.number = 5;
            binding.UpdateTarget();
            Assert.AreEqual(5, a.number, "the target alone changed");
            a.number = 8;
            b.number = 9;
            binding.UpdateTarget();
            Assert.AreEqual(8, a.number);
            Assert.AreEqual(8, b.number, "both changed: the source wins");
        }

        [Test]
        public void ATwoWayBindingBetweenDifferentTypesDoesNothing()
        {
            Holder a = Make<Holder>("a"), b = Make<Holder>("b");
            a.number = 3;
            b.fraction = 1.5f;
            Bind(a, "number", b, "fraction", PropertyBinding.Direction.BiDirectional).UpdateTarget();
            Assert.AreEqual(3, a.number);
            Assert.AreEqual(1.5f, b.fraction);
        }

        [Test]
        public void AnInvalidReferenceMakesTheBindingDoNothing()
        {
            Holder a = Make<Holder>("a");
            a.number = 3;
            PropertyBinding binding = Make<PropertyBinding>("binding");
            binding.source = new PropertyReference(a, "number");
            binding.target = new PropertyReference(a, "");
            binding.UpdateTarget();
            binding.target = null;
            binding.UpdateTarget();
            Assert.AreEqual(3, a.number);
        }
    }

    // Bindings and envelopes on their schedules, over frames of the script runtime.
    [TestFixture]
    public class BindingScheduleTests : InputFixture
    {
        [TestFixtureSetUp]
        public void StartManagers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
        }

        // Widgets without a panel above them make an interface of their own (a root with its
        // camera), which is not among the made objects.
        [TearDown]
        public void DestroyInterfaces()
        {
            foreach (UIRoot root in UIRoot.list.ToArray())
                if (root != null)
                    Engine.DestroyImmediate(root.gameObject.GetInstanceID());
            List<UIDrawCall> calls = new List<UIDrawCall>();
            foreach (UIDrawCall dc in UIDrawCall.activeList)
                calls.Add(dc);
            foreach (UIDrawCall dc in UIDrawCall.inactiveList)
                calls.Add(dc);
            UIDrawCall.ReleaseAll();
            foreach (UIDrawCall dc in calls)
                if (dc != null)
                    Engine.DestroyImmediate(dc.gameObject.GetInstanceID());
        }

        static void Frames(int count)
        {
            for (int i = 0; i < count; ++i)
            {
                Engine.StepTimeFrames(1, 0.02f);
                Engine.RunScriptFrames(1, 0.02f);
            }
        }

        [Test]
        public void AStartBindingTransfersOnceAndDisablesItself()
        {
            Holder a = Make<Holder>("a");
            Holder b = a.gameObject.AddComponent<Holder>();
            a.number = 2;
            PropertyBinding binding = a.gameObject.AddComponent<PropertyBinding>();
            binding.source = new PropertyReference(a, "number");
            binding.target = new PropertyReference(b, "number");
            binding.update = PropertyBinding.UpdateCondition.OnStart;
            Frames(1);
            Assert.AreEqual(2, b.number);
            Assert.IsFalse(binding.enabled);
            a.number = 3;
            Frames(2);
            Assert.AreEqual(2, b.number);
        }

        [Test]
        public void AnUpdateBindingFollowsItsSourceEveryFrame()
        {
            Holder a = Make<Holder>("a");
            Holder b = a.gameObject.AddComponent<Holder>();
            PropertyBinding binding = a.gameObject.AddComponent<PropertyBinding>();
            binding.source = new PropertyReference(a, "fraction");
            binding.target = new PropertyReference(b, "text");
            binding.update = PropertyBinding.UpdateCondition.OnLateUpdate;
            Frames(1);
            a.fraction = 0.5f;
            Frames(1);
            Assert.AreEqual("0.5", b.text);
        }

        UIWidget Content(Transform parent, string name, Vector3 at, int width, int height)
        {
            UIWidget w = Make<UIWidget>(name);
            w.transform.parent = parent;
            w.pivot = UIWidget.Pivot.BottomLeft;
            w.transform.localPosition = at;
            w.SetDimensions(width, height);
            return w;
        }

        [Test]
        public void AnEnvelopeFitsItsWidgetAroundTheContentWithItsPaddings()
        {
            Transform top = Make<Holder>("top").transform;
            Transform root = Make<Holder>("content").transform;
            root.parent = top;
            Content(root, "a", Vector3.zero, 60, 50);
            Content(root, "b", new Vector3(60f, 10f, 0f), 40, 20);
            UIWidget back = Make<UIWidget>("back");
            back.transform.parent = top;
            EnvelopContent envelope = back.gameObject.AddComponent<EnvelopContent>();
            envelope.targetRoot = root;
            envelope.padLeft = -10;
            envelope.padRight = 10;
            envelope.padBottom = -10;
            envelope.padTop = 10;
            Frames(1);
            Vector3[] corners = back.localCorners;
            Assert.AreEqual(new Vector3(-10f, -10f, 0f), back.transform.localPosition + corners[0]);
            Assert.AreEqual(120, back.width);
            Assert.AreEqual(70, back.height);
        }

        [Test]
        public void AnEnvelopeAroundItselfOrItsParentLogsAndChangesNothing()
        {
            UIWidget back = Make<UIWidget>("back");
            back.SetDimensions(30, 40);
            Content(back.transform, "inside", Vector3.zero, 100, 100);
            EnvelopContent envelope = back.gameObject.AddComponent<EnvelopContent>();
            envelope.executeWhen = EnvelopContent.ExecuteWhen.EveryFrame;
            envelope.targetRoot = back.transform;
            string[] own = Errors(() => envelope.Execute());
            envelope.targetRoot = back.transform.parent;
            Transform outer = Make<Holder>("outer").transform;
            back.transform.parent = outer;
            envelope.targetRoot = outer;
            string[] parent = Errors(() => envelope.Execute());
            Assert.AreEqual(new[] { "The target root of an envelope must not be its own object: use a sibling" }, own);
            Assert.AreEqual(new[] { "The target root of an envelope must not be one of its parents: use a sibling" }, parent);
            Assert.AreEqual(30, back.width);
            Assert.AreEqual(40, back.height);
        }
    }
}
