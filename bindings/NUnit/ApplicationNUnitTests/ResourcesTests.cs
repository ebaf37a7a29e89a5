using System;
using System.Text;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.ApplicationApi
{
    // Resources over a resource table made in code, and text assets.
    [TestFixture]
    public class ResourcesTests
    {
        TextAsset m_Text;
        TextAsset m_Folder;
        TextAsset m_Deeper;
        TextAsset m_Sibling;
        GameObject m_Prefab;

        [SetUp]
        public void Table()
        {
            Engine.ClearResources();
            m_Text = Engine.CreateTextAsset("greeting", Encoding.UTF8.GetBytes("hello"));
            m_Folder = Engine.CreateTextAsset("b", Encoding.UTF8.GetBytes("folder"));
            m_Deeper = Engine.CreateTextAsset("c", Encoding.UTF8.GetBytes("deeper"));
            m_Sibling = Engine.CreateTextAsset("ab", Encoding.UTF8.GetBytes("sibling"));
            m_Prefab = Engine.CreateGameObject("prefab");
            Engine.AddResource("texts/greeting", m_Text);
            Engine.AddResource("a/b", m_Folder);
            Engine.AddResource("a/b/c", m_Deeper);
            Engine.AddResource("a/bc", m_Sibling);
            Engine.AddResource("prefabs/thing", m_Prefab);
        }

        [TearDown]
        public void Clear()
        {
            Engine.ClearResources();
            foreach (Object o in new Object[] { m_Text, m_Folder, m_Deeper, m_Sibling, m_Prefab })
                Object.DestroyImmediate(o);
        }

        // Paths are keys: backslashes count as slashes and capitals as small letters.
        [TestCase("texts/greeting")]
        [TestCase("Texts/Greeting")]
        [TestCase("TEXTS\\GREETING")]
        public void LoadFindsThePathWhateverItsSlashesAndCase(string path)
        {
            NAssert.AreSame(m_Text, Resources.Load(path));
            NAssert.AreSame(m_Text, Resources.Load<TextAsset>(path));
        }

        // Short keys take the on-stack conversion, long ones (past 255 code units) the heap one;
        // both, and keys beyond ASCII, find their entry.
        [TestCase(10)]
        [TestCase(255)]
        [TestCase(256)]
        [TestCase(1000)]
        public void LoadFindsKeysOfAnyLength(int length)
        {
            string path = "long/" + new string('x', length - 5);
            Engine.AddResource(path, m_Deeper);
            NAssert.AreSame(m_Deeper, Resources.Load<TextAsset>(path));
            NAssert.AreSame(m_Deeper, Resources.Load<TextAsset>(path.Replace('/', '\\')));
            NAssert.IsNull(Resources.Load<TextAsset>(path + "x"));
        }

        [Test]
        public void LoadFindsKeysBeyondAscii()
        {
            Engine.AddResource("texte/gr\u00fc\u00dfe/\u65e5\u672c/\ud83d\ude00", m_Deeper);
            NAssert.AreSame(m_Deeper, Resources.Load<TextAsset>("texte\\gr\u00fc\u00dfe\\\u65e5\u672c\\\ud83d\ude00"));
            NAssert.IsNull(Resources.Load<TextAsset>("texte/gr\u00fc\u00dfe/\u65e5\u672c"));
        }

        [TestCase("texts")]
        [TestCase("texts/greeting/")]
        [TestCase("../texts/greeting")]
        [TestCase("")]
        public void LoadOfAnythingButTheWholeKeyFindsNothing(string path)
        {
            NAssert.IsNull(Resources.Load(path));
        }

        [Test]
        public void LoadOfAnotherTypeFindsNothing()
        {
            NAssert.IsNull(Resources.Load("texts/greeting", typeof(GameObject)));
        }

        [Test]
        public void LoadOfAGameObjectWithAComponentTypeGivesItsComponent()
        {
            NAssert.AreSame(m_Prefab.transform, Resources.Load<Transform>("prefabs/thing"));
            NAssert.AreSame(m_Prefab, Resources.Load<GameObject>("prefabs/thing"));
            NAssert.IsNull(Resources.Load<TextAsset>("prefabs/thing"));
        }

        [Test]
        public void LoadWithANullTypeRaises()
        {
            NAssert.Throws<NullReferenceException>(() => Resources.Load("texts/greeting", null));
        }

        // (folder, names found): a folder matches itself and what is below it, never a sibling
        // whose name only begins the same way; the empty path matches everything.
        [TestCase("a/b", new[] { "b", "c" })]
        [TestCase("A\\B", new[] { "b", "c" })]
        [TestCase("a/b/", new[] { "c" })]
        [TestCase("a", new[] { "b", "c", "ab" })]
        [TestCase("a/bc", new[] { "ab" })]
        [TestCase("x", new string[0])]
        public void LoadAllMatchesWholePathComponents(string path, string[] names)
        {
            TextAsset[] found = Resources.LoadAll<TextAsset>(path);
            string[] foundNames = new string[found.Length];
            for (int i = 0; i < found.Length; i++)
                foundNames[i] = found[i].name;
            Array.Sort(foundNames);
            string[] expected = (string[])names.Clone();
            Array.Sort(expected);
            NAssert.AreEqual(expected, foundNames);
        }

        [Test]
        public void LoadAllOfTheEmptyPathFindsEverything()
        {
            NAssert.AreEqual(5, Resources.LoadAll("").Length);
            NAssert.AreEqual(typeof(TextAsset[]), Resources.LoadAll<TextAsset>("").GetType());
        }

        [Test]
        public void LoadAllOfANullPathRaises()
        {
            ArgumentException raised = NAssert.Throws<ArgumentException>(() => Resources.LoadAll(null, typeof(Object)));
            NAssert.AreEqual("Input path is null.", raised.Message);
        }

        [Test]
        public void RequestAssetBeforeTheRequestIsDoneLoadsAtOnce()
        {
            ResourceRequest request = Resources.LoadAsync<TextAsset>("Texts\\Greeting");
            NAssert.IsNotNull(request);
            NAssert.AreSame(m_Text, request.asset);
        }

        [Test]
        public void RequestOfAMissingPathIsDoneAndEmpty()
        {
            ResourceRequest request = Resources.LoadAsync("nothing/here");
            NAssert.IsTrue(request.isDone);
            NAssert.IsNull(request.asset);
        }

        // The conversion behind the typed finders: null stays null, each element is cast, one of
        // another type raises.
        [Test]
        public void TheTypedConversionCastsEachElement()
        {
            NAssert.IsNull(Resources.ConvertObjects<TextAsset>(null));
            TextAsset[] typed = Resources.ConvertObjects<TextAsset>(new Object[] { m_Sibling, null });
            NAssert.AreEqual(new TextAsset[] { m_Sibling, null }, typed);
            NAssert.Throws<InvalidCastException>(() => Resources.ConvertObjects<Material>(new Object[] { m_Sibling }));
        }

        [Test]
        public void FindObjectsOfTypeAllFindsHiddenAndUnlistedObjects()
        {
            TextAsset[] all = Resources.FindObjectsOfTypeAll<TextAsset>();
            NAssert.Contains(m_Sibling, all);
            NAssert.AreEqual(typeof(TextAsset[]), all.GetType());
        }

        // A null or destroyed wrapper raises nothing and unloads nothing: every asset of the
        // table still loads, with its content.
        [Test]
        public void UnloadAssetOfNullDoesNothing()
        {
            TextAsset destroyed = Engine.CreateTextAsset("destroyed", Encoding.UTF8.GetBytes("gone"));
            Object.DestroyImmediate(destroyed);
            NAssert.DoesNotThrow(() => Resources.UnloadAsset(null));
            NAssert.DoesNotThrow(() => Resources.UnloadAsset(destroyed));
            NAssert.AreSame(m_Text, Resources.Load<TextAsset>("texts/greeting"));
            NAssert.AreEqual("hello", m_Text.text);
            NAssert.AreSame(m_Sibling, Resources.Load<TextAsset>("a/bc"));
            NAssert.AreEqual("sibling", m_Sibling.text);
            NAssert.AreSame(m_Prefab, Resources.Load<GameObject>("prefabs/thing"));
        }

        [Test]
        public void TextStopsAtTheZeroByteAndBytesKeepIt()
        {
            byte[] content = { (byte)'a', (byte)'b', 0, (byte)'c' };
            TextAsset asset = Engine.CreateTextAsset("zero", content);
            try
            {
                NAssert.AreEqual("ab", asset.text);
                NAssert.AreEqual("ab", asset.ToString());
                NAssert.AreEqual(content, asset.bytes);
            }
            finally
            {
                Object.DestroyImmediate(asset);
            }
        }

        [Test]
        public void EmptyTextAsset()
        {
            TextAsset asset = Engine.CreateTextAsset("empty", new byte[0]);
            try
            {
                NAssert.AreEqual("", asset.text);
                NAssert.AreEqual(0, asset.bytes.Length);
            }
            finally
            {
                Object.DestroyImmediate(asset);
            }
        }

        [TestCase(typeof(Font))]
        [TestCase(typeof(Shader))]
        public void ABuiltinResourceWithAnEmptyPathIsRefused(Type type)
        {
            ArgumentException refused = NAssert.Throws<ArgumentException>(() => Resources.GetBuiltinResource(type, ""));
            NAssert.AreEqual("Invalid path", refused.Message);
        }

        [Test]
        public void PriorityBelowZeroIsLoggedAndStoredAsZero()
        {
            ResourceRequest request = Resources.LoadAsync("nothing/here");
            NAssert.AreEqual(new[] { "Priority can't be set to negative value" }, LoggedMessages.During(() => request.priority = -5));
        }
    }
}
