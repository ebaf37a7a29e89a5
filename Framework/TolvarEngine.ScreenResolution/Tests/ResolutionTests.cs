using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenResolutionTests
{
    [TestFixture]
    public class ResolutionTests
    {
        const string ResourceName = "NimbaltConfig/ResolutionConfig";

        static ResolutionData Entry(int index, int min, int max, int reference, string name)
        {
            return new ResolutionData { Index = index, MinHeight = min, MaxHeight = max, Reference = reference, Name = name };
        }

        // Three variants by position: SD serves up to 799, HD 800..1599, the main entry XHD
        // (index 0 by its Index, last by priority) from 1600.
        static ResolutionNimbaltConfig Config(params ResolutionData[] entries)
        {
            ResolutionNimbaltConfig config = ScriptableObject.CreateInstance<ResolutionNimbaltConfig>();
            config.m_ResolutionData = entries.ToList();
            return config;
        }

        static void Install(ResolutionNimbaltConfig config)
        {
            Engine.ClearResources();
            if (config != null)
                Engine.AddResource(ResourceName, config);
            ResolutionManager.Forget();
        }

        static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        [TearDown]
        public void Forget()
        {
            Install(null);
            Engine.SetScreenSize(1024, 768);
        }

        // Height, then the name of the chosen entry and whether a warning came with it.
        [TestCase(480, "low", false, TestName = "TheLowerBoundIsInclusive")]
        [TestCase(799, "low", false, TestName = "TheUpperBoundIsInclusive")]
        [TestCase(800, "middle", false, TestName = "OverlappingRangesResolveToTheEarlierEntry")]
        [TestCase(1000, "middle", false, TestName = "AHeightInsideOneRange")]
        [TestCase(1200, "high", false, TestName = "TheLaterOfOverlappingRangesWhereOnlyItServes")]
        [TestCase(2400, "low", true, TestName = "ATallerScreenThanEveryEntryTakesTheFirstWithAWarning")]
        [TestCase(100, "low", true, TestName = "AShorterScreenThanEveryEntryTakesTheFirstWithAWarning")]
        public void TheFirstEntryServingTheHeightWins(int height, string expected, bool warned)
        {
            ResolutionNimbaltConfig config = Config(Entry(0, 480, 799, 1, "low"), Entry(1, 800, 1100, 2, "middle"), Entry(2, 800, 1600, 4, "high"));
            Engine.SetScreenSize(640, height);
            ResolutionData chosen = null;
            string[] warnings = Logged(LogType.Warning, () => chosen = ResolutionManager.FindBestCurrentResolution(config));
            Assert.AreEqual(expected, chosen.Name);
            Assert.AreEqual(warned ? 1 : 0, warnings.Length, string.Join("\n", warnings));
        }

        [Test]
        public void TheChoiceIsLoggedWithTheHeightAndOrientation()
        {
            ResolutionNimbaltConfig config = Config(Entry(0, 0, 1000, 1, "only"));
            Engine.SetScreenSize(320, 480);
            string[] infos = Logged(LogType.Log, () => ResolutionManager.FindBestCurrentResolution(config));
            Assert.AreEqual(1, infos.Length);
            StringAssert.Contains(Entry(0, 0, 1000, 1, "only").ToString(), infos[0]);
            StringAssert.Contains("480", infos[0]);
            StringAssert.Contains(Screen.orientation.ToString(), infos[0]);
        }

        [Test]
        public void AMissingConfigurationThrowsNamingTheManagerAndTheFile()
        {
            Install(null);
            Assert.IsNull(ResolutionNimbaltConfig.Instance);
            InvalidOperationException error = Assert.Throws<InvalidOperationException>(() => { ResolutionData unused = ResolutionManager.BestResolution; });
            StringAssert.Contains(typeof(ResolutionManager).Name, error.Message);
            StringAssert.Contains("ResolutionConfig", error.Message);
            Assert.Throws<InvalidOperationException>(() => { int unused = ResolutionNimbaltConfig.CurrentResolution; });
        }

        [Test]
        public void TheLoadedAssetIsValidatedOnce()
        {
            ResolutionNimbaltConfig config = Config(Entry(0, 0, 100, 1, "a"), Entry(1, 101, 200, 2, "b"));
            config.m_CurrentResolution = 5;
            Install(config);
            Assert.AreSame(config, ResolutionNimbaltConfig.Instance);
            Assert.AreEqual(0, config.m_CurrentResolution, "an index no entry has becomes 0");

            ResolutionNimbaltConfig kept = Config(Entry(0, 0, 100, 1, "a"), Entry(1, 101, 200, 2, "b"));
            kept.m_CurrentResolution = 1;
            Install(kept);
            Assert.AreSame(kept, ResolutionNimbaltConfig.Instance);
            Assert.AreEqual(1, kept.m_CurrentResolution);
        }

        [Test]
        public void AnEmptyOrMissingListIsRepairedWithOneDefaultEntry()
        {
            foreach (List<ResolutionData> list in new[] { new List<ResolutionData>(), null })
            {
                ResolutionNimbaltConfig config = Config();
                config.m_ResolutionData = list;
                Install(config);
                List<ResolutionData> repaired = ResolutionNimbaltConfig.ResolutionData;
                Assert.AreEqual(1, repaired.Count);
                Assert.AreEqual(-1, repaired[0].Index);
                Assert.AreEqual(0, repaired[0].MinHeight + repaired[0].MaxHeight + repaired[0].Reference);
                Assert.IsNull(repaired[0].Name);
                Assert.IsFalse(ResolutionNimbaltConfig.Instance.IsDataValid());
            }
        }

        [Test]
        public void LookupsAndClonesOfTheLiveList()
        {
            ResolutionNimbaltConfig config = Config(Entry(0, 0, 100, 1, "a"), Entry(1, 101, 200, 2, "b"));
            Install(config);
            Assert.AreEqual("b", ResolutionNimbaltConfig.GetResolutionData(1).Name);
            Assert.IsNull(ResolutionNimbaltConfig.GetResolutionData(7));
            List<ResolutionData> clone = ResolutionNimbaltConfig.GetResolutionDataClone();
            Assert.AreNotSame(config.m_ResolutionData[1], clone[1]);
            Assert.AreEqual(config.m_ResolutionData[1].ToString(), clone[1].ToString());
            clone[1].Reference = 9;
            Assert.AreEqual(2, config.m_ResolutionData[1].Reference);
            Assert.AreSame(config.m_ResolutionData, ResolutionNimbaltConfig.ResolutionData);
            config.ClearResolutions();
            Assert.AreEqual(0, ResolutionNimbaltConfig.ResolutionData.Count);
        }

        [TestCase(4, 2, 0.5f, TestName = "AMainReferenceOfFourAndAChosenTwoGiveHalf")]
        [TestCase(1, 2, 2.0f, TestName = "AChosenReferenceOfTwiceTheMainDoublesPixelsPerUnit")]
        [TestCase(3, 3, 1.0f, TestName = "TheMainEntryItselfGivesOne")]
        public void TheRatioIsTheChosenReferenceOverTheMainOne(int mainReference, int chosenReference, float ratio)
        {
            Install(Config(Entry(0, 1000, 2000, mainReference, "main"), Entry(1, 0, 999, chosenReference, "chosen")));
            Engine.SetScreenSize(320, mainReference == chosenReference ? 1500 : 480);
            Assert.AreEqual(ratio, ResolutionManager.CurrentResolutionRefRatio);
            Assert.AreEqual(mainReference == chosenReference ? 0 : 1, ResolutionNimbaltConfig.CurrentResolution);
            Assert.AreEqual(mainReference == chosenReference ? "main" : "chosen", ResolutionNimbaltConfig.CurrentResolutionData.Name);
        }

        [Test]
        public void TheChoiceAndTheRatioStayFixedAfterAResize()
        {
            Install(Config(Entry(0, 1000, 2000, 4, "main"), Entry(1, 0, 999, 2, "small")));
            Engine.SetScreenSize(320, 480);
            Assert.AreEqual(0.5f, ResolutionManager.CurrentResolutionRefRatio);
            Engine.SetScreenSize(1200, 1600);
            Assert.AreEqual(0.5f, ResolutionManager.CurrentResolutionRefRatio);
            Assert.AreEqual("small", ResolutionManager.BestResolution.Name);
            Assert.AreEqual(1, ResolutionManager.BestResolutionIndex);
            Assert.AreEqual("main", ResolutionManager.FindBestCurrentResolution(ResolutionNimbaltConfig.Instance).Name, "the uncached search sees the new height");
        }

        [Test]
        public void InvalidDataGivesARatioOfOne()
        {
            Install(Config(Entry(0, 0, 999, 0, "no reference"), Entry(1, 1000, 2000, 2, "fine")));
            Engine.SetScreenSize(320, 1500);
            string[] warnings = Logged(LogType.Warning, () => Assert.AreEqual(1f, ResolutionManager.CurrentResolutionRefRatio));
            Assert.AreEqual(0, warnings.Length, "invalid data is a plain 1.0");
        }

        // The default entry (Index -1) chosen, or a list without a main entry: 1.0 with one
        // warning, instead of indexing the list at -1 or dividing by a missing main entry.
        [TestCase(-1, 1, TestName = "AChosenDefaultEntryGivesOneWithAWarning")]
        [TestCase(1, 2, TestName = "AListWithoutAnIndexZeroGivesOneWithAWarning")]
        public void UnusableIndicesGiveARatioOfOneWithAWarning(int firstIndex, int secondIndex)
        {
            Install(Config(Entry(firstIndex, 0, 999, 2, "first"), Entry(secondIndex, 1000, 2000, 4, "second")));
            Engine.SetScreenSize(320, 480);
            float ratio = 0f;
            string[] warnings = Logged(LogType.Warning, () => ratio = ResolutionManager.CurrentResolutionRefRatio);
            Assert.AreEqual(1f, ratio);
            Assert.AreEqual(1, warnings.Length, string.Join("\n", warnings));
            Assert.AreEqual(0, ResolutionNimbaltConfig.CurrentResolution, "the chosen entry's own position");
            Assert.AreEqual("first", ResolutionNimbaltConfig.CurrentResolutionData.Name);
            Assert.AreEqual(1f, ResolutionManager.CurrentResolutionRefRatio, "cached: no second warning needed");
        }

        // Variant lists as a damaged or hand-edited asset may hold them, from a fixed seed: null
        // entries, indices off their places or repeated, empty and reversed ranges, references of
        // zero or below, no names. Whatever the list, every answer is usable: an entry is chosen,
        // the current position lies in the list and the ratio is a positive finite scale.
        [Test]
        public void RandomVariantListsGiveUsableAnswers()
        {
            System.Random random = new System.Random(2718);
            for (int round = 0; round < 200; round++)
            {
                int count = random.Next(0, 5);
                List<ResolutionData> entries = new List<ResolutionData>();
                for (int i = 0; i < count; i++)
                {
                    if (random.Next(8) == 0)
                    {
                        entries.Add(null);
                        continue;
                    }
                    int min = random.Next(-100, 2500), max = random.Next(-100, 2500);
                    entries.Add(Entry(random.Next(-2, count + 1), min, max, random.Next(-3, 6), random.Next(4) == 0 ? null : "e" + i));
                }
                ResolutionNimbaltConfig config = ScriptableObject.CreateInstance<ResolutionNimbaltConfig>();
                config.m_ResolutionData = random.Next(10) == 0 ? null : entries;
                config.m_CurrentResolution = random.Next(-2, 4);
                Install(config);
                Engine.SetScreenSize(random.Next(1, 3000), random.Next(1, 3000));
                string what = "round " + round + ": " + string.Join(", ", entries.Select(e => e == null ? "null" : e.ToString()).ToArray());
                float ratio = 0f;
                Logged(LogType.Warning, () => ratio = ResolutionManager.CurrentResolutionRefRatio);
                Assert.That(ratio > 0f && !float.IsInfinity(ratio) && !float.IsNaN(ratio), what + ": ratio " + ratio);
                Assert.IsNotNull(ResolutionManager.BestResolution, what);
                List<ResolutionData> list = ResolutionNimbaltConfig.ResolutionData;
                Assert.That(list.Count > 0, what + ": validation leaves an entry");
                int current = ResolutionNimbaltConfig.CurrentResolution;
                Assert.That(current >= 0 && current < list.Count, what + ": position " + current);
                ResolutionNimbaltConfig.GetResolutionDataClone();
                ResolutionNimbaltConfig.GetResolutionData(random.Next(-2, 4));
            }
        }

        // The enumeration's name, for the authoring tools, is kept with the asset but not shown
        // in the inspector.
        [Test]
        public void TheEnumerationNameIsSerializedAndHiddenInTheInspector()
        {
            System.Reflection.FieldInfo field = typeof(ResolutionNimbaltConfig).GetField("m_EnumName", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            Assert.IsNotNull(field);
            Assert.IsTrue(field.IsDefined(typeof(SerializeField), false), "serialized");
            Assert.IsTrue(field.IsDefined(typeof(HideInInspector), false), "hidden in the inspector");
        }

        [Test]
        public void TheMainReferenceIsTheFirstEntryOfIndexZero()
        {
            Install(Config(Entry(1, 0, 10, 1, "one"), Entry(0, 11, 20, 2, "zero"), Entry(0, 21, 30, 3, "zero again")));
            Assert.AreEqual("zero", ResolutionManager.MainResolutionReference.Name);
            Install(Config(Entry(1, 0, 10, 1, "one")));
            Assert.IsNull(ResolutionManager.MainResolutionReference);
            ResolutionNimbaltConfig.ResolutionData.Add(Entry(0, 11, 20, 2, "late"));
            Assert.AreEqual("late", ResolutionManager.MainResolutionReference.Name, "a cached null is searched again");
        }
    }
}
