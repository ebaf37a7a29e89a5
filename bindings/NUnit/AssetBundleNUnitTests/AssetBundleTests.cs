using System;
using System.IO;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DerudTests.AssetBundles
{
    // AssetBundle and its requests from script, over bundles of text assets written as the data
    // builder writes them.
    [TestFixture]
    public class AssetBundleTests
    {
        static string s_Folder;
        string m_Path;
        uint m_Crc;

        [TestFixtureSetUp]
        public void Services()
        {
            s_Folder = Path.Combine(Path.GetTempPath(), "asset-bundle-nunit-" + System.Diagnostics.Process.GetCurrentProcess().Id);
            Directory.CreateDirectory(s_Folder);
            Engine.StartBundleServices(s_Folder);
        }

        [SetUp]
        public void WriteBundle()
        {
            m_Path = Path.Combine(s_Folder, "texts.bundle");
            m_Crc = Engine.WriteTextBundle(m_Path, "CAB-00112233445566778899aabbccddeeff",
                                           new[] { "Assets/Texts/Hello.txt", "Assets/Texts/Other.txt" }, new[] { "hello there", "the other one" });
            NAssert.AreNotEqual(0u, m_Crc);
        }

        static void Pump(AsyncOperation operation)
        {
            // By the clock, not by a count: the load threads may wait long on a busy machine.
            var clock = System.Diagnostics.Stopwatch.StartNew();
            while (!operation.isDone && clock.Elapsed.TotalSeconds < 60)
            {
                Engine.PumpBundleLoads();
                System.Threading.Thread.Sleep(1);
            }
            NAssert.IsTrue(operation.isDone);
        }

        [Test]
        public void LoadFromFileFindsAssetsByPathFileNameAndName()
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(m_Path, m_Crc);
            NAssert.IsNotNull(bundle);
            try
            {
                foreach (string name in new[] { "Assets/Texts/Hello.txt", "hello.txt", "hello", "HELLO" })
                    NAssert.AreEqual("hello there", bundle.LoadAsset<TextAsset>(name).text, name);
                NAssert.IsTrue(bundle.Contains("assets/texts/other.txt"));
                NAssert.IsFalse(bundle.Contains("assets/texts/missing.txt"));
                NAssert.IsNull(bundle.LoadAsset("missing"));
                NAssert.AreEqual("hello there", ((TextAsset)bundle.mainAsset).text);
                CollectionAssert.AreEqual(new[] { "assets/texts/hello.txt", "assets/texts/other.txt" }, bundle.GetAllAssetNames());
                NAssert.AreEqual(0, bundle.GetAllScenePaths().Length);
                TextAsset[] all = bundle.LoadAllAssets<TextAsset>();
                NAssert.AreEqual(2, all.Length);
                NAssert.AreEqual(typeof(TextAsset[]), all.GetType());
                NAssert.AreEqual(1, bundle.LoadAssetWithSubAssets("other").Length);
            }
            finally
            {
                bundle.Unload(true);
            }
        }

        [Test]
        public void LoadFromMemoryAndAMismatchedCrc()
        {
            byte[] bytes = File.ReadAllBytes(m_Path);
            AssetBundle bundle = AssetBundle.LoadFromMemory(bytes);
            NAssert.IsNotNull(bundle);
            NAssert.AreEqual("the other one", bundle.LoadAsset<TextAsset>("other").text);
            bundle.Unload(true);
            NAssert.IsNull(AssetBundle.LoadFromMemory(null));

            Engine.BeginLogCapture();
            AssetBundle refused = AssetBundle.LoadFromFile(m_Path, m_Crc ^ 1);
            int logged = Engine.LogEntryCount();
            string message = logged > 0 ? Engine.LogEntryMessage(0) : "";
            Engine.EndLogCapture();
            NAssert.IsNull(refused);
            StringAssert.Contains("CRC Mismatch.", message);
        }

        [Test]
        public void AsynchronousBundleAndAssetLoads()
        {
            AssetBundleCreateRequest create = AssetBundle.LoadFromFileAsync(m_Path);
            Pump(create);
            AssetBundle bundle = create.assetBundle;
            NAssert.IsNotNull(bundle);
            try
            {
                AssetBundleRequest one = bundle.LoadAssetAsync<TextAsset>("hello");
                Pump(one);
                NAssert.AreEqual("hello there", ((TextAsset)one.asset).text);
                AssetBundleRequest all = bundle.LoadAllAssetsAsync();
                Pump(all);
                NAssert.AreEqual(2, all.allAssets.Length);
            }
            finally
            {
                bundle.Unload(false);
            }

            AssetBundleCreateRequest fromMemory = AssetBundle.LoadFromMemoryAsync(File.ReadAllBytes(m_Path));
            Pump(fromMemory);
            NAssert.IsNotNull(fromMemory.assetBundle);
            fromMemory.assetBundle.Unload(true);
        }

        // Script types of the bundle below: all of them share the engine's one class.
        public class Creature : ScriptableObject
        {
        }

        public class Bird : Creature
        {
        }

        public class Stone : ScriptableObject
        {
        }

        // A request for a script type takes the assets of that type or of one derived from it,
        // not every asset of the engine class behind them.
        [Test]
        public void ARequestForAScriptTypeTakesItsTypeAndWhatDerivesFromIt()
        {
            Stone stone = ScriptableObject.CreateInstance<Stone>();
            Bird bird = ScriptableObject.CreateInstance<Bird>();
            Creature creature = ScriptableObject.CreateInstance<Creature>();
            const string key = "Assets/Things/thing.asset";
            AssetBundle bundle = Engine.MakeMemoryBundle("script-types", new[] { key, key, key },
                                                         new[] { stone.GetInstanceID(), bird.GetInstanceID(), creature.GetInstanceID() });
            NAssert.IsNotNull(bundle);
            try
            {
                AssetBundleRequest birds = bundle.LoadAssetAsync<Bird>(key);
                Pump(birds);
                NAssert.AreSame(bird, birds.asset);
                AssetBundleRequest creatures = bundle.LoadAssetWithSubAssetsAsync<Creature>(key);
                Pump(creatures);
                CollectionAssert.AreEqual(new Object[] { bird, creature }, creatures.allAssets);
                AssetBundleRequest stones = bundle.LoadAssetWithSubAssetsAsync<Stone>(key);
                Pump(stones);
                CollectionAssert.AreEqual(new Object[] { stone }, stones.allAssets);
                AssetBundleRequest everything = bundle.LoadAssetWithSubAssetsAsync<ScriptableObject>(key);
                Pump(everything);
                CollectionAssert.AreEqual(new Object[] { stone, bird, creature }, everything.allAssets);
            }
            finally
            {
                Engine.DropMemoryBundle(bundle.GetInstanceID());
                Object.DestroyImmediate(stone);
                Object.DestroyImmediate(bird);
                Object.DestroyImmediate(creature);
            }
        }

        // The synchronous loads take a script type the same way: its type and what derives from it,
        // not the first asset of the engine class behind it.
        [Test]
        public void ALoadOfAScriptTypeTakesItsTypeAndWhatDerivesFromIt()
        {
            Stone stone = ScriptableObject.CreateInstance<Stone>();
            Bird bird = ScriptableObject.CreateInstance<Bird>();
            Creature creature = ScriptableObject.CreateInstance<Creature>();
            const string key = "Assets/Things/thing.asset";
            AssetBundle bundle = Engine.MakeMemoryBundle("script-types-sync", new[] { key, key, key },
                                                         new[] { stone.GetInstanceID(), bird.GetInstanceID(), creature.GetInstanceID() });
            NAssert.IsNotNull(bundle);
            try
            {
                NAssert.AreSame(bird, bundle.LoadAsset<Bird>(key));
                NAssert.AreSame(bird, bundle.LoadAsset<Creature>(key));
                NAssert.AreSame(stone, bundle.LoadAsset<Stone>(key));
                NAssert.AreSame(stone, bundle.LoadAsset<ScriptableObject>(key));
                CollectionAssert.AreEqual(new Object[] { bird, creature }, bundle.LoadAssetWithSubAssets<Creature>(key));
                CollectionAssert.AreEqual(new Object[] { stone }, bundle.LoadAssetWithSubAssets<Stone>(key));
                CollectionAssert.AreEqual(new Object[] { stone, bird, creature }, bundle.LoadAssetWithSubAssets<ScriptableObject>(key));
                CollectionAssert.AreEqual(new Object[] { bird, creature }, bundle.LoadAllAssets<Creature>());
            }
            finally
            {
                Engine.DropMemoryBundle(bundle.GetInstanceID());
                Object.DestroyImmediate(stone);
                Object.DestroyImmediate(bird);
                Object.DestroyImmediate(creature);
            }
        }

        // The argument checks come before the bundle is touched: even a destroyed bundle raises them.
        [Test]
        public void NameAndTypeChecksComeFirst()
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(m_Path);
            try
            {
                NAssert.Throws<NullReferenceException>(() => bundle.LoadAsset(null));
                NAssert.Throws<ArgumentException>(() => bundle.LoadAsset(""));
                NAssert.Throws<NullReferenceException>(() => bundle.LoadAsset("hello", null));
                NAssert.Throws<ArgumentException>(() => bundle.LoadAssetAsync(""));
                NAssert.Throws<NullReferenceException>(() => bundle.LoadAllAssets(null));
#pragma warning disable 618
                NAssert.IsNull(bundle.Load("hello"));
                NAssert.IsNull(bundle.Load("hello", typeof(TextAsset)));
                NAssert.IsNull(bundle.LoadAll());
#pragma warning restore 618
            }
            finally
            {
                bundle.Unload(true);
            }
            NAssert.Throws<NullReferenceException>(() => bundle.Contains("hello"));
        }
    }
}
