using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngineExtensionTests
{
    [TestFixture]
    public class ExtensionTests
    {
        readonly List<GameObject> made = new List<GameObject>();

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        [Test]
        public void NullTests()
        {
            GameObject gone = Make("gone");
            Engine.DestroyImmediate(gone.GetInstanceID());
            Assert.IsFalse(gone.IsNullExt());
            Assert.IsTrue(gone.IsDestroyedExt());
            Assert.IsFalse(5.IsNullExt());
            Assert.IsTrue(((string)null).IsNullExt());
            Assert.IsTrue(TolvarExtensionTexts.NullMarker.NullExt());
            Assert.IsTrue("x".NotNullExt());
            Assert.Throws<ArgumentNullException>(() => ((string)null).EqualsAnyOfExt("a"));
            Assert.IsFalse("b".EqualsAnyOfExt("a", "c"));
            Assert.IsTrue(3.EqualsAnyOfExt(1, 3));
        }

        [Test]
        public void SafeInvoke()
        {
            Assert.IsFalse(((Action)null).SafeInvokeExt());
            Assert.IsFalse(((Action<int>)null).SafeInvokeExt(1));
            Assert.IsFalse(((Action<string, string, string, string>)null).SafeInvokeExt("a", "b", "c", "d"));
            Assert.Throws<InvalidOperationException>(() => ((Action)(() => { throw new InvalidOperationException(); })).SafeInvokeExt());
            string got = null;
            Assert.IsTrue(((Action<string, string>)((a, b) => got = a + b)).SafeInvokeExt("x", "y"));
            Assert.AreEqual("xy", got);
            Vector2 seen = Vector2.zero;
            Assert.IsTrue(((Action<Vector2>)(v => seen = v)).SafeInvokeExt(new Vector2(1, 2)));
            Assert.AreEqual(new Vector2(1, 2), seen);
            Assert.IsFalse(((Action<VuzerAroved.UI.SpriteState>)null).SafeInvokeExt(new VuzerAroved.UI.SpriteState()));
            int states = 0;
            Assert.IsTrue(((Action<VuzerAroved.UI.SpriteState>)(state => states++)).SafeInvokeExt(new VuzerAroved.UI.SpriteState()));
            Assert.AreEqual(1, states);
        }

        [Test]
        public void Hierarchy()
        {
            GameObject root = Make("root");
            GameObject a = Make("a"), a1 = Make("root"), b = Make("b"), b1 = Make("x"), x2 = Make("x");
            a.ChangeParentExt(root, false);
            a1.transform.ChangeParentExt(a.transform, false);
            b.transform.ChangeParentExt(root, false);
            x2.ChangeParentExt(a1.transform, false);
            b1.ChangeParentExt(b, false);
            Assert.AreSame(root.transform, root.transform.FindChildByNameExt("root"), "itself first");
            Assert.AreSame(x2.transform, root.transform.FindChildByNameExt("x"), "pre-order: a's subtree before b's");
            Assert.IsNull(root.transform.FindChildByNameExt("none"));
            root.layer = 2;
            root.SetLayerOnChildrenExt(7, false);
            Assert.AreEqual(new[] { 2, 7, 7, 7, 7, 7 }, new[] { root.layer, a.layer, a1.layer, b.layer, b1.layer, x2.layer });
            List<string> order = new List<string>();
            root.DoActionOnChildrenExt(g => order.Add(g.name), true);
            Assert.AreEqual(new[] { "root", "a", "root", "x", "b", "x" }, order);
            Assert.Throws<NullReferenceException>(() => ((Transform)null).FindChildByNameExt("a"));
        }

        [Test]
        public void StringsPathsColours()
        {
            Assert.AreEqual("", @"C:\project\Assets\Config.asset".ToResourcesRelativePathExt());
            Assert.AreEqual("Config/Thing.asset", @"Assets\Game\Resources\Config\Thing.asset".ToResourcesRelativePathExt());
            Assert.AreEqual("abc", " a\tb\n c".RemoveAllWhiteSpacesExt());
            Assert.AreEqual("a\tb", " a\t b".RemoveSpacesExt());
            Assert.IsFalse(((string)null).ContainsExt("a", StringComparison.Ordinal));
            Assert.IsFalse("a".ContainsExt(null, StringComparison.Ordinal));
            Assert.IsTrue("Hello".ContainsIgnoreCaseExt("ELL"));
            Assert.AreEqual(0, "Abc".CompareInvariantExt("aBC"));
            Assert.AreEqual("a/b", @"a\b".ToSlashExt());
            Assert.AreEqual(@"a\b", "a/b".ToBackSlashExt());
            Assert.AreEqual("1-2", "{0}-{1}".FormatExt(1, 2));
            Color black = Color.white.GetContrastedColorExt();
            Color white = Color.black.GetContrastedColorExt();
            Assert.AreEqual(new[] { 0f, 0f, 0f, 1f }, new[] { black.r, black.g, black.b, black.a });
            Assert.AreEqual(new[] { 1f, 1f, 1f, 1f }, new[] { white.r, white.g, white.b, white.a });
            Assert.AreEqual("<color=#FF000080>", new Color32(255, 0, 0, 128).ToColorTagExt());
        }

        [Test]
        public void Collections()
        {
            List<int> empty = new List<int>();
            empty.InitializeExt(3);
            Assert.AreEqual(0, empty.Count);
            List<int> list = new List<int> { 1, 2 };
            list.InitializeExt(9);
            Assert.AreEqual(new[] { 9, 9 }, list);
            int sum = 0;
            new[] { 1, 2, 3 }.ForEachExt(i => sum += i);
            Assert.AreEqual(6, sum);
            Assert.Throws<NullReferenceException>(() => new[] { 1 }.ForEachExt(null));
        }

        [AttributeUsage(AttributeTargets.All)]
        class NoteAttribute : Attribute
        {
            public readonly string Message;
            public NoteAttribute(string message) { Message = message; }
        }

        enum Flagged
        {
            [Note("old")] Old,
            New,
        }

        class Hidden
        {
            int secret = 4;
            int Secret { get { return secret; } set { secret = value; } }
            int Twice(int x) { return x * 2; }
        }

        [Test]
        public void Reflection()
        {
            // One type argument, the attribute's; the enumeration comes from the value.
            Assert.AreEqual("old", Flagged.Old.GetAttributeExt<NoteAttribute>().Message);
            Assert.IsNull(Flagged.New.GetAttributeExt<NoteAttribute>());
            Assert.IsNull(((Flagged)7).GetAttributeExt<NoteAttribute>(), "a value without a name");
            Enum boxed = Flagged.Old;
            Assert.AreEqual("old", boxed.GetAttributeExt<NoteAttribute>().Message);
            Assert.Throws<ArgumentNullException>(() => ((Enum)null).GetAttributeExt<NoteAttribute>());
            Hidden hidden = new Hidden();
            Assert.AreEqual(4, hidden.GetPrivateFieldExt<int>("secret"));
            hidden.SetPrivatePropertyExt("Secret", 6);
            Assert.AreEqual(6, hidden.GetPrivatePropertyExt<int>("Secret"));
            Assert.AreEqual(10, hidden.CallPrivateMethodExt<int>("Twice", 5));
            Assert.Throws<NullReferenceException>(() => hidden.GetPrivateFieldExt<int>("none"));
            Assert.IsNotNull(typeof(Hidden).GetInstanceMethodExt("TWICE", true));
            Assert.IsNull(typeof(Hidden).GetInstanceMethodExt("TWICE", false));
            Assert.IsNull(typeof(Hidden).Assembly.GetTypeExt("No.Such", false));
            Assert.AreEqual(typeof(Hidden).Assembly.Location, typeof(Hidden).Assembly.GetLocationInfoExt());
            MethodInfo toString = typeof(object).GetMethod("ToString");
            Assert.IsNull(toString.GetCustomAttributeExt<ObsoleteAttribute>(false));
            Assert.AreEqual("x", typeof(string).GetMethod("Trim", new Type[0]).InvokeExt(" x "));
        }
    }
}
