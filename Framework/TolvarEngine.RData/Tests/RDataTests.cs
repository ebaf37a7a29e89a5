using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngineRDataTests
{
    public enum Screens
    {
        [ERData("Screens/Menus", "MainMenu", typeof(GameObject))] MainMenu,
        Plain,
    }

    // The dictionary loads once per process: its configuration is in place before first use.
    [SetUpFixture]
    public class Dictionary
    {
        public static string[] FirstUseErrors;
        public static RDataConfig Config;

        [SetUp]
        public void InstallConfiguration()
        {
            Config = VuzerAroved.ScriptableObject.CreateInstance<RDataConfig>();
            Config.m_Infos.Add(new RDataInfos("guid-a", new RDataValue("Folder", "A", typeof(GameObject))));
            Config.m_Infos.Add(new RDataInfos("", new RDataValue("Folder", "NoGuid", typeof(GameObject))));
            Config.m_Infos.Add(new RDataInfos("guid-a", new RDataValue("Folder", "SecondA", typeof(GameObject))));
            Config.m_Infos.Add(new RDataInfos("guid-dup", new RDataValue("Folder", "A", typeof(GameObject))));
            Config.m_Infos.Add(new RDataInfos("guid-text", new RDataValue("Texts", "hello", typeof(TextAsset))));
            Config.m_Infos.Add(new RDataInfos("guid-menu", new RDataValue("Screens/Menus", "MainMenu", typeof(GameObject))));
            Engine.AddResource("NimbaltConfig/RDataConfig", Config);
            Engine.AddResource("Texts/hello", Engine.CreateTextAsset("hello", new byte[] { 1, 2, 3 }));
            Engine.BeginLogCapture();
            try
            {
                System.Runtime.CompilerServices.RuntimeHelpers.RunClassConstructor(typeof(RDataDictionary).TypeHandle);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            FirstUseErrors = Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)LogType.Error).Select(Engine.LogEntryMessage).ToArray();
        }
    }

    [TestFixture]
    public class ReferenceTests
    {
        [Test]
        public void TheDictionaryKeepsTheFirstOfEachConflictAndReportsGuidlessEntries()
        {
            Assert.AreEqual(1, Dictionary.FirstUseErrors.Count(e => e.Contains(RDataTexts.EntryWithoutGuid) && e.Contains("NoGuid")), string.Join("\n", Dictionary.FirstUseErrors));
            Assert.AreEqual("A", RDataDictionary.GetRDataValue("guid-a").m_Name);
            Assert.AreEqual("guid-a", RDataDictionary.FindGUID(new RDataValue("Folder", "A", typeof(GameObject))));
            Assert.AreEqual("", RDataDictionary.FindGUID(new RDataValue("Folder", "SecondA", typeof(GameObject))));
            Assert.IsTrue(RDataValue.IsNullOrEmpty(RDataDictionary.GetRDataValue("guid-dup")));
            Assert.IsTrue(RDataValue.IsNullOrEmpty(RDataDictionary.GetRDataValue(null)));
        }

        [Test]
        public void ReferencesAreEqualByGuidOnly()
        {
            RData byGuid = new RData("guid-a");
            RData byAddress = new RData("Folder", "A", typeof(GameObject));
            RData other = new RData("Elsewhere", "A", typeof(GameObject));
            other.RDataGUID = "guid-a";
            Assert.AreEqual("guid-a", byAddress.GUID);
            Assert.IsTrue(byGuid == byAddress && byGuid == other && byGuid.Equals((object)other));
            Assert.AreEqual(byGuid.GetHashCode(), other.GetHashCode());
            Assert.AreEqual("Elsewhere", other.path, "a reference keeps its own address");
            Assert.IsTrue((RData)null == null);
            Assert.IsFalse(byGuid == null);
            Assert.IsFalse(byGuid.Equals("guid-a"));
        }

        [Test]
        public void AnUnknownAddressGetsItsGuidOnceAdded()
        {
            RDataValue address = new RDataValue("Run", "Late" + Guid.NewGuid().ToString("N"), typeof(GameObject));
            RData late = new RData(address.m_Path, address.m_Name, typeof(GameObject));
            Assert.AreEqual("", late.GUID);
            Assert.IsTrue(RData.IsNullOrEmpty(late));
            Assert.AreEqual(RDataAddResult.Added, RDataDictionary.AddValue("late-" + address.m_Name, address));
            Assert.AreEqual("late-" + address.m_Name, late.GUID, "the getter retries while empty");
            Assert.AreEqual(RDataAddResult.Nothing, RDataDictionary.AddValue("other", address));
            Assert.AreEqual("late-" + address.m_Name, RDataDictionary.FindGUID(address));
            Assert.AreEqual(RDataAddResult.Failed, RDataDictionary.AddValue("", address));
            RDataValue taken = new RDataValue("Run", "Taken" + Guid.NewGuid().ToString("N"), typeof(GameObject));
            Assert.AreEqual(RDataAddResult.Added, RDataDictionary.AddValue("guid-a", taken));
            Assert.AreEqual(taken.m_Name + taken.GetHashCode(), RDataDictionary.FindGUID(taken), "a taken GUID is derived from the address");
        }

        [TestCase("a/b/c", "a/b", "c")]
        [TestCase("//a//b/", "a", "b")]
        [TestCase("single", "", "single")]
        public void FromPathSplitsOnTheSeparator(string full, string folder, string name)
        {
            RData r = RData.FromPath(full, typeof(GameObject));
            Assert.AreEqual(folder, r.path);
            Assert.AreEqual(name, r.name);
            Assert.AreEqual(folder == "" ? name : folder + "/" + name, r.ResourcesName);
        }

        [Test]
        public void FromPathWithoutANameRaises()
        {
            Assert.Throws<ArgumentException>(() => RData.FromPath("///", typeof(GameObject)));
        }

        [Test]
        public void TypesResolveFromTheirNames()
        {
            RData r = new RData("guid-text");
            Assert.AreEqual(typeof(TextAsset), r.type);
            Assert.AreEqual("VuzerAroved.TextAsset", r.TypeName);
            Assert.IsTrue(RData.ContainsData(r));
            Assert.IsFalse(r.TypeExists("No.Such.Type"));
            Assert.IsNull(r.type);
            Assert.IsTrue(r.TypeExists(typeof(RData).FullName), "a bare name is looked up in the references' assembly");
        }

        [Test]
        public void EnumMembersNameTheirAssets()
        {
            Assert.AreEqual("guid-menu", Screens.MainMenu.ToRData().GUID);
            Assert.IsNull(Screens.Plain.ToRData());
        }

        static byte[] Bytes(Action<BinaryWriter> write)
        {
            MemoryStream stream = new MemoryStream();
            BinaryWriter writer = new BinaryWriter(stream);
            write(writer);
            writer.Flush();
            return stream.ToArray();
        }

        [Test]
        public void RecordsRoundTripAndVersionZeroAddressesHaveNoKind()
        {
            RDataValue value = new RDataValue("p", "n", "T", (RDataValueType)7);
            byte[] v1 = Bytes(w => value.WriteBinary(w));
            byte[] strings = Bytes(w => { VadaSerializer<string>.Write(w, "p"); VadaSerializer<string>.Write(w, "n"); VadaSerializer<string>.Write(w, "T"); });
            Assert.AreEqual(strings.Concat(new byte[] { 7, 0 }).ToArray(), v1);
            RDataValue read = new RDataValue { m_ValueType = (RDataValueType)3 };
            read.ReadBinary(new BinaryReader(new MemoryStream(strings)), 0);
            Assert.AreEqual("p", read.m_Path);
            Assert.AreEqual((RDataValueType)3, read.m_ValueType, "version 0 carries no kind");
            RData reference = new RData("guid-a");
            byte[] record = Bytes(w => VadaSerializerClass<RData>.Write(w, reference));
            RData back;
            VadaSerializerClass<RData>.Read(new BinaryReader(new MemoryStream(record)), out back);
            Assert.AreEqual(reference, back);
            Assert.AreEqual("A", back.name);
            Assert.AreEqual(typeof(GameObject), back.type);
        }
    }

    // Ends each load after a chosen number of frames; counts what it was asked.
    public class FrameLoader : RezuZarozuzer, IDataLoader
    {
        public int Frames = 1;
        public int Loads, SyncLoads;
        public bool GiveNothing;

        public RezuZarozuzer GetInstance() { return this; }

        public IEnumerator LoadResources(RData rdata)
        {
            Loads++;
            for (int i = 0; i < Frames; i++)
                yield return null;
            if (!GiveNothing)
                yield return Resources.Load(rdata.ResourcesName, rdata.type);
        }

        public int LevelLoads;

        public IEnumerator LoadLevel(RData rdata)
        {
            LevelLoads++;
            yield return null;
        }

        public VuzerAroved.Object GetResources(RData rdata)
        {
            SyncLoads++;
            return Engine.CreateTextAsset("sync", new byte[0]);
        }

        public bool IsAvailable(RData rdata, out string message)
        {
            message = RData.IsNullOrEmpty(rdata) ? "unavailable " + rdata.name : null;
            return message == null;
        }
    }

    [TestFixture]
    public class LoaderTests
    {
        GameObject host;
        FrameLoader loader;

        [SetUp]
        public void Register()
        {
            host = Engine.CreateGameObject("loader");
            loader = (FrameLoader)Engine.AddScriptComponent(host, typeof(FrameLoader));
            Data.RegisterDataLoader(loader);
        }

        [TearDown]
        public void Unregister()
        {
            Data.UnRegisterDataLoader(loader);
            Engine.DestroyImmediate(host.GetInstanceID());
        }

        static void Frames(int count) { Engine.RunScriptFrames(count, 0.1f); }

        [Test]
        public void TheFirstRegistrationWinsAndOnlyItsOwnerUnregistersIt()
        {
            GameObject otherHost = Engine.CreateGameObject("other loader");
            try
            {
                FrameLoader other = (FrameLoader)Engine.AddScriptComponent(otherHost, typeof(FrameLoader));
                Data.RegisterDataLoader(other);
                Assert.AreSame(loader, Data.Loader);
                Data.UnRegisterDataLoader(other);
                Assert.AreSame(loader, Data.Loader);
            }
            finally
            {
                Engine.DestroyImmediate(otherHost.GetInstanceID());
            }
        }

        [Test]
        public void TwoReferencesOfOneGuidShareOneLoadAndTwoDisposesEmptyTheCache()
        {
            loader.Frames = 3;
            RData first = new RData("guid-text");
            RData second = new RData("guid-text");
            Assert.IsNotNull(first.Load());
            Assert.IsNotNull(second.Load());
            Assert.AreEqual(1, loader.Loads);
            Assert.AreEqual(2, RDataDictionary.ReadOnlyRDataInstances[first].Count);
            Frames(5);
            Assert.IsTrue(first.IsLoaded && second.IsLoaded);
            VuzerAroved.Object asset = first.target;
            Assert.AreEqual("hello", asset.name);
            Assert.AreSame(asset, second.target, "the cached instance, without a second load");
            Assert.AreEqual(0, loader.SyncLoads);
            first.Dispose();
            Assert.IsTrue(RDataDictionary.IsCached(second));
            second.Dispose();
            Assert.IsFalse(RDataDictionary.IsCached(second));
            Assert.AreEqual(RDataAddResult.Failed, RDataDictionary.DisposeCache(second));
        }

        [Test]
        public void ThreeLoadsAndThreeDisposesLeaveNoEntry()
        {
            RData r = new RData("guid-text");
            for (int i = 0; i < 3; i++)
                r.Load();
            Frames(3);
            for (int i = 0; i < 3; i++)
                Assert.AreEqual(RDataAddResult.Nothing, RDataDictionary.DisposeCache(r));
            Assert.AreEqual(RDataAddResult.Failed, RDataDictionary.DisposeCache(r));
        }

        [Test]
        public void ANeverLoadedTargetLoadsSynchronouslyEachTimeWithoutTheCache()
        {
            RData r = new RData("guid-a");
            VuzerAroved.Object one = r.target;
            VuzerAroved.Object two = r.target;
            Assert.AreEqual(2, loader.SyncLoads);
            Assert.AreNotSame(one, two);
            Assert.IsFalse(RDataDictionary.IsCached(r));
        }

        [Test]
        public void AnUnavailableReferenceLogsItsReasonOnceAndGivesNull()
        {
            RData unknown = new RData("no-such-guid");
            Engine.BeginLogCapture();
            VuzerAroved.Coroutine handle;
            try
            {
                handle = unknown.Load();
            }
            finally
            {
                Engine.EndLogCapture();
            }
            Assert.IsNull(handle);
            Assert.AreEqual(1, Enumerable.Range(0, Engine.LogEntryCount()).Count(i => Engine.LogEntryMessage(i).Contains("unavailable")));
            Assert.AreEqual(0, loader.Loads);
            Assert.IsFalse(RDataDictionary.IsCached(unknown));
        }

        [Test]
        public void AWaiterOnALoadThatGaveNothingEnds()
        {
            loader.GiveNothing = true;
            loader.Frames = 2;
            RData r = new RData("guid-text");
            r.Load();
            bool waiterDone = false;
            host.GetComponent<FrameLoader>().StartCoroutine(WaitFor(r.Load(), () => waiterDone = true));
            Frames(6);
            Assert.IsTrue(RDataDictionary.IsCacheLoaded(r));
            Assert.IsFalse(r.IsLoaded);
            Assert.IsTrue(waiterDone, "the second load's handle completed");
            r.Dispose();
            r.Dispose();
        }

        static IEnumerator WaitFor(VuzerAroved.Coroutine handle, Action done)
        {
            yield return handle;
            done();
        }

        [Test]
        public void LoadLevelNeedsNoCacheEntry()
        {
            RData level = new RData("no-such-guid");
            Assert.IsNotNull(Data.LoadLevel(level));
            Assert.AreEqual(1, loader.LevelLoads, "no availability check");
            Assert.IsFalse(RDataDictionary.IsCached(level));
        }
    }

    [TestFixture]
    public class DefaultLoaderTests
    {
        [Test]
        public void OneHiddenDefaultLoaderServesWithoutARegistration()
        {
            IDataLoader first = Data.Loader;
            Assert.IsInstanceOf<BaseLoader>(first);
            Assert.AreSame(first, Data.Loader);
            Assert.AreEqual((HideFlags)61, ((BaseLoader)first).gameObject.hideFlags);
            RData text = new RData("guid-text");
            Assert.AreEqual("hello", Data.GetResources(text).name);
            string message;
            Assert.IsFalse(Data.IsAvailable(new RData(), out message));
            Assert.AreEqual(string.Format(RDataTexts.Unavailable, new RData()), message);
            Assert.IsTrue(Data.IsAvailable(text, out message));
            Assert.IsNull(message);
        }
    }
}
