using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.Serialization;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineQualityManagerTests
{
    [Implementation]
    public class TestStorage : IStorageCheck
    {
        public long GetFreeSpace() { return long.MaxValue; }
        public bool HasFreeSpace(int bytes) { return true; }
    }

    [Implementation]
    public class TestCloudBackup : ICloudBackup
    {
        public void ResetNoBackupFlag(string path) { }
        public void SetNoBackupFlag(string path) { }
    }

    // The game's tester: records which level each measurement ran at and reports one value.
    public class TestTester : RezuZarozuzer, IQualityTester
    {
        public static readonly List<int> Measured = new List<int>();
        public static int Steps;
        public static Action OnStep;

        public IEnumerator RunStep(Action<float> report)
        {
            Steps++;
            if (OnStep != null)
                OnStep();
            yield return null;
            report(42f);
        }

        public void BeginMeasure() { Measured.Add(QualityManager.Instance.CurrentQuality); }
        public void EndMeasure() { }
    }

    public class PrefabLoader : RezuZarozuzer, IDataLoader
    {
        public readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();
        public RezuZarozuzer GetInstance() { return this; }
        public IEnumerator LoadResources(RData rdata)
        {
            yield return null;
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }
        public IEnumerator LoadLevel(RData rdata) { yield return null; }
        public VuzerAroved.Object GetResources(RData rdata) { VuzerAroved.Object asset; return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null; }
        public bool IsAvailable(RData rdata, out string message) { message = null; return true; }
    }

    // Five levels named after the engine's first five; the save folder is the test's own. Frames
    // are driven by the test: each step is 2 s of game time and 2 s of real time in which the
    // engine counts twice the current level's frame rate (from FramesByLevel), so each level's
    // measured rate is chosen here and never depends on the machine.
    [TestFixture]
    public class QualityTests
    {
        readonly List<GameObject> made = new List<GameObject>();
        readonly List<string> events = new List<string>();
        string folder;
        ProfileManager profiles;
        PrefabLoader loader;
        QualityManager manager;
        int[] FramesByLevel;
        Action begin;
        Action<int, TolvarEngine.QualitySettings> end, change;

        GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        static RData Reference(string name)
        {
            RData data = new RData("Testers", name, typeof(GameObject));
            data.RDataGUID = name;
            return data;
        }

        string SavePath { get { return ProfileManager.InstanceQuick.PathOf(QualityTexts.SaveIdentifier, false); } }

        [SetUp]
        public void Prepare()
        {
            Engine.EnsureScriptAsset(typeof(TestTester));
            Engine.EnsureApplicationManagers();
            Engine.ResetQualitySettings();
            folder = Path.Combine(Path.GetTempPath(), "derud-quality-" + Guid.NewGuid().ToString("N"));
            profiles = (ProfileManager)Engine.AddScriptComponent(Make("profiles"), typeof(ProfileManager));
            profiles.SetFolders(folder);
            loader = (PrefabLoader)Engine.AddScriptComponent(Make("loader"), typeof(PrefabLoader));
            Data.RegisterDataLoader(loader);
            GameObject tester = Make("tester prefab");
            Engine.AddScriptComponent(tester, typeof(TestTester));
            loader.Assets["tester"] = tester;
            loader.Assets["no tester"] = Make("plain prefab");
            TestTester.Measured.Clear();
            TestTester.Steps = 0;
            TestTester.OnStep = null;
            events.Clear();
            begin = () => events.Add("begin");
            end = (i, l) => events.Add("end " + i);
            change = (i, l) => events.Add("change " + i);
            QualityManager.OnQualityTestBegin += begin;
            QualityManager.OnQualityTestEnd += end;
            QualityManager.OnQualityChange += change;
            FramesByLevel = new[] { 120, 120, 120, 120, 120 };
        }

        [TearDown]
        public void Clean()
        {
            QualityManager.OnQualityTestBegin -= begin;
            QualityManager.OnQualityTestEnd -= end;
            QualityManager.OnQualityChange -= change;
            Data.UnRegisterDataLoader(loader);
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
            Engine.ClearDelayedCalls();
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
        }

        // The manager with its levels, started (its record registered and loaded).
        QualityManager StartManager(string tester = "tester")
        {
            GameObject host = Make("quality");
            manager = (QualityManager)Engine.AddScriptComponent(host, typeof(QualityManager));
            string[] engineNames = VuzerAroved.QualitySettings.names;
            for (int i = 0; i < 5; i++)
            {
                TolvarEngine.QualitySettings level = ScriptableObject.CreateInstance<TolvarEngine.QualitySettings>();
                level.engineQualityName = engineNames[i];
                level.meshQualityName = "mesh" + i;
                manager.qualityLevels.Add(level);
            }
            manager.calibrationTesterRData = Reference(tester);
            Step(1);
            return manager;
        }

        void Step(int count)
        {
            for (int i = 0; i < count; i++)
            {
                int frames = FramesByLevel[Math.Max(0, manager.CurrentQuality)];
                Engine.StepTimeFrames(frames, 2.0 / frames);
                Engine.RunScriptFrames(1, 2.0f);
            }
        }

        void RunUntilEnd()
        {
            for (int i = 0; i < 60 && !events.Any(e => e.StartsWith("end")); i++)
                Step(1);
            Assert.IsTrue(events.Any(e => e.StartsWith("end")), "the calibration ended: " + string.Join(", ", events.ToArray()));
        }

        static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }

        // The record's bytes in the save file: Int32 version, then calibrated (one byte) and the index.
        byte[] SavedRecord()
        {
            using (FileStream file = System.IO.File.OpenRead(SavePath))
            using (MemoryStream plain = new MemoryStream())
            {
                EncryptData.Decrypt(file, plain);
                plain.Position = 0;
                Dictionary<string, byte[]> container;
                VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Read(new BinaryReader(plain), out container);
                return container.Values.Single();
            }
        }

        // Frames counted per 2 s at each level, then the levels measured, the level chosen and
        // whether the cheapest level's miss was reported.
        [TestCase(new[] { 120, 120, 120, 120, 100 }, new[] { 2, 3, 4 }, 3, false, TestName = "TheRichestLevelReachingTheTargetWins")]
        [TestCase(new[] { 120, 100, 100, 100, 100 }, new[] { 2, 1, 0 }, 0, false, TestName = "OnlyTheCheapestLevelReachesTheTarget")]
        [TestCase(new[] { 100, 100, 100, 100, 100 }, new[] { 2, 1, 0 }, 0, true, TestName = "NoLevelReachesTheTargetAndTheCheapestIsReported")]
        [TestCase(new[] { 120, 120, 100, 100, 100 }, new[] { 2, 1 }, 1, false, TestName = "TheSearchStopsAtALevelAlreadyTested")]
        [TestCase(new[] { 119, 119, 119, 119, 119 }, new[] { 2, 3, 4 }, 4, false, TestName = "AMeasured59Point5RoundsTo60AndPasses")]
        [TestCase(new[] { 117, 117, 117, 117, 117 }, new[] { 2, 1, 0 }, 0, true, TestName = "AMeasured58Point5RoundsTo58AndFails")]
        public void TheHalvingSearch(int[] framesByLevel, int[] measured, int chosen, bool warned)
        {
            FramesByLevel = framesByLevel;
            StartManager();
            events.Clear();
            string[] warnings = Logged(LogType.Warning, () =>
            {
                manager.StartQualityCalibration(true);
                RunUntilEnd();
            });
            Assert.AreEqual(measured, TestTester.Measured.ToArray());
            Assert.AreEqual(chosen, manager.CurrentQuality);
            Assert.AreEqual("end " + chosen, events.Last());
            Assert.AreEqual("begin", events.First());
            Assert.AreEqual(warned, warnings.Contains(QualityTexts.CheapestTooSlow), string.Join("\n", warnings));
            Assert.AreEqual(1, TestTester.Steps);
            Assert.IsTrue(manager.Calibrated);
            Assert.AreEqual(0, manager.TestObjectCount);
            Assert.AreEqual(new byte[] { 1, 0, 0, 0, 1, (byte)chosen, 0, 0, 0 }, SavedRecord());
            Assert.AreEqual(manager.qualityLevels[chosen].GetDerudQualitySettings(), VuzerAroved.QualitySettings.GetQualityLevel());
        }

        // The quality manager is not among the marked managers.
        [Test]
        public void TheQualityManagerCarriesNoManagerMarker()
        {
            Assert.AreEqual(new object[0], typeof(QualityManager).GetCustomAttributes(typeof(TolvarManager), false));
        }

        [Test]
        public void TheFirstStartTakesTheRichestLevelUncalibrated()
        {
            StartManager();
            Assert.AreEqual(new[] { "change 4" }, events.ToArray());
            Assert.AreEqual(4, manager.CurrentQuality);
            Assert.IsFalse(manager.Calibrated);
            Assert.AreEqual(new byte[] { 1, 0, 0, 0, 0, 4, 0, 0, 0 }, SavedRecord(), "version 1, not calibrated, level 4");
        }

        void WriteRecord(bool calibrated, int index)
        {
            ReadWriteData backEnd = new ReadWriteData();
            RegistrationInfo record = new RegistrationInfo("/", "x", ProfileTexts.QuickRecordId, null, w => { VadaSerializer<bool>.Write(w, calibrated); VadaSerializer<int>.Write(w, index); }, null, 1, false, false);
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(SavePath, new List<RegistrationInfo> { record }));
        }

        void WriteRawRecord(int version, byte[] body)
        {
            ReadWriteData backEnd = new ReadWriteData();
            RegistrationInfo record = new RegistrationInfo("/", "x", ProfileTexts.QuickRecordId, null, w => w.Write(body), null, version, false, false);
            Assert.AreEqual(ESaveResult.Ok, backEnd.SaveToFile(SavePath, new List<RegistrationInfo> { record }));
        }

        // Records as a device may hold them, from a fixed seed: cut short, a byte changed, random
        // bodies, any version. The level is always one of the manager's; a record that ends before
        // its index is not kept halfway: the manager stays uncalibrated at its start level, as
        // for a file that cannot be read at all.
        [Test]
        public void DamagedAndRandomRecordsLeaveALevelOfTheManager()
        {
            System.Random random = new System.Random(31337);
            byte[] good = { 1, 3, 0, 0, 0 };
            for (int round = 0; round < 30; round++)
            {
                byte[] body = (byte[])good.Clone();
                if (round % 3 == 0)
                    body = good.Take(random.Next(good.Length + 1)).ToArray();
                else if (round % 3 == 1)
                    body[random.Next(body.Length)] = (byte)random.Next(256);
                else
                {
                    body = new byte[random.Next(0, 12)];
                    random.NextBytes(body);
                }
                int version = round % 5 == 4 ? random.Next(-3, 4) : 1;
                WriteRawRecord(version, body);
                string what = "round " + round + ": version " + version + ", body " + BitConverter.ToString(body);
                Logged(LogType.Error, () => StartManager());
                Assert.That(manager.CurrentQuality >= 0 && manager.CurrentQuality < 5, what + ": level " + manager.CurrentQuality);
                if (version > 0 && body.Length < 5)
                {
                    Assert.IsFalse(manager.Calibrated, what);
                    Assert.AreEqual(0, manager.CurrentQuality, what);
                }
                else if (version > 0)
                {
                    Assert.AreEqual(Math.Max(0, Math.Min(4, BitConverter.ToInt32(body, 1))), manager.CurrentQuality, what);
                }
                Engine.DestroyImmediate(manager.gameObject.GetInstanceID());
                events.Clear();
            }
        }

        [TestCase(7, 4, TestName = "ASavedIndexPastTheLevelsLoadsAsTheLast")]
        [TestCase(-3, 0, TestName = "ANegativeSavedIndexLoadsAsTheFirst")]
        [TestCase(2, 2, TestName = "ASavedIndexLoadsAsItIs")]
        public void SavedIndicesAreClamped(int saved, int loaded)
        {
            WriteRecord(true, saved);
            StartManager();
            Assert.AreEqual(loaded, manager.CurrentQuality);
            Assert.IsTrue(manager.Calibrated);
            Assert.AreEqual(0, events.Count, "loading neither switches nor announces");
        }

        [Test]
        public void ADamagedRecordLeavesTheManagerUncalibratedAtItsStartLevel()
        {
            System.IO.Directory.CreateDirectory(Path.GetDirectoryName(SavePath));
            System.IO.File.WriteAllBytes(SavePath, new byte[] { 9, 9, 9 });
            Logged(LogType.Error, () => StartManager());
            Assert.AreEqual(0, manager.CurrentQuality);
            Assert.IsFalse(manager.Calibrated);
            Assert.IsTrue(System.IO.File.Exists(ReadWriteData.DamagedPath(SavePath)), "the damaged record is kept aside");
            Assert.AreEqual(ELoadResult.FileNotOpened, ProfileManager.InstanceQuick.LoadDataFromFile(QualityTexts.SaveIdentifier, false));
        }

        [Test]
        public void ForcingTheCurrentLevelSwitchesNothingButSavesItCalibrated()
        {
            StartManager();
            events.Clear();
            VuzerAroved.QualitySettings.SetQualityLevel(1);
            manager.ForceQuality(4);
            Assert.AreEqual(0, events.Count);
            Assert.AreEqual(1, VuzerAroved.QualitySettings.GetQualityLevel(), "no engine switch");
            Assert.AreEqual(new byte[] { 1, 0, 0, 0, 1, 4, 0, 0, 0 }, SavedRecord());
            manager.ForceQuality(5);
            manager.ForceQuality(-1);
            Assert.AreEqual(4, manager.CurrentQuality, "indices outside the levels are ignored");
            manager.ForceQuality(2);
            Assert.AreEqual(new[] { "change 2" }, events.ToArray());
            Assert.AreEqual(manager.qualityLevels[2].GetDerudQualitySettings(), VuzerAroved.QualitySettings.GetQualityLevel());
        }

        [Test]
        public void ACalibratedRecordSkipsTheMeasurement()
        {
            WriteRecord(true, 1);
            StartManager();
            manager.StartQualityCalibration();
            Step(3);
            Assert.AreEqual(new[] { "begin", "end 1" }, events.ToArray());
            Assert.AreEqual(0, TestTester.Measured.Count);
        }

        [TestCase("missing", TestName = "ACalibrationWithoutATesterPrefabEndsUncalibrated")]
        [TestCase("no tester", TestName = "ACalibrationWhosePrefabCarriesNoTesterEndsUncalibrated")]
        public void CalibrationsWithoutATester(string tester)
        {
            StartManager(tester);
            events.Clear();
            string[] errors = Logged(LogType.Error, () =>
            {
                manager.StartQualityCalibration(true);
                RunUntilEnd();
            });
            Assert.AreEqual(new[] { "begin", "end 4" }, events.ToArray());
            Assert.IsFalse(manager.Calibrated);
            Assert.AreEqual(0, manager.TestObjectCount, "the prefab's instance is destroyed");
            Assert.AreEqual(1, errors.Count(e => e.Contains(tester)), string.Join("\n", errors));
        }

        [Test]
        public void StoppingACalibrationLeavesTheRichestLevelCalibrated()
        {
            FramesByLevel = new[] { 100, 100, 100, 100, 100 };
            StartManager();
            manager.StartQualityCalibration(true);
            for (int i = 0; i < 10 && manager.CurrentQuality != 2; i++)
                Step(1);
            Assert.AreEqual(2, manager.CurrentQuality, "measuring the middle level");
            manager.StopQualityCalibration();
            Step(4);
            Assert.AreEqual(4, manager.CurrentQuality);
            Assert.IsTrue(manager.Calibrated);
            Assert.AreEqual(new byte[] { 1, 0, 0, 0, 1, 4, 0, 0, 0 }, SavedRecord());
        }

        // Stopped while its tester prefab loads, a calibration adds no tester afterwards: the next
        // calibration measures with one tester instance putting its load on the device.
        [Test]
        public void AStopWhileTheTesterLoadsLeavesNoTesterAndTheNextCalibrationMakesOne()
        {
            StartManager();
            int testers = TesterCount();
            manager.StartQualityCalibration(true);
            manager.StopQualityCalibration();
            Step(4);
            Assert.AreEqual(0, manager.TestObjectCount);
            Assert.AreEqual(testers, TesterCount(), "no tester was made after the stop");
            List<int> during = new List<int>();
            TestTester.OnStep = () => during.Add(TesterCount());
            events.Clear();
            manager.StartQualityCalibration(true);
            RunUntilEnd();
            Assert.AreEqual(new[] { testers + 1 }, during.ToArray());
            Assert.AreEqual(new[] { 2, 3, 4 }, TestTester.Measured.ToArray());
            Assert.AreEqual(4, manager.CurrentQuality);
            Assert.AreEqual(0, manager.TestObjectCount);
            Step(1);
            Assert.AreEqual(testers, TesterCount());
        }

        // Stopped while a level's frame rate is measured, a calibration or a saturation measures
        // no more: the rate is never logged and no load step follows.
        [TestCase(false, TestName = "AStopDuringACalibrationMeasurementEndsIt")]
        [TestCase(true, TestName = "AStopDuringASaturationMeasurementEndsIt")]
        public void AStopDuringAMeasurementEndsIt(bool saturation)
        {
            StartManager();
            int measuring = 0;
            string[] before = Logged(LogType.Log, () =>
            {
                if (saturation)
                {
                    TestTester given = (TestTester)Engine.AddScriptComponent(Make("saturation tester"), typeof(TestTester));
                    // Its first measurement begins inside the call.
                    manager.SaturateFPS(45f, given);
                }
                else
                {
                    manager.StartQualityCalibration(true);
                    for (int i = 0; i < 10 && TestTester.Measured.Count == 0; i++)
                        Step(1);
                    measuring = TestTester.Measured.Count;
                }
            });
            Assert.IsFalse(before.Any(m => m.StartsWith("Quality: measured")), "the first measurement is under way: " + string.Join("\n", before));
            if (!saturation)
                Assert.AreEqual(1, measuring, "measuring the middle level");
            int testers = TesterCount();
            int steps = TestTester.Steps;
            string[] after = Logged(LogType.Log, () =>
            {
                manager.StopQualityCalibration();
                Step(4);
            });
            Assert.IsFalse(after.Any(m => m.StartsWith("Quality: measured")), string.Join("\n", after));
            Assert.AreEqual(steps, TestTester.Steps, "no load step after the stop");
            Assert.AreEqual(testers, TesterCount(), "no tester was made after the stop");
            Assert.AreEqual(measuring, TestTester.Measured.Count, "no further level measured");
            Assert.AreEqual(4, manager.CurrentQuality);
        }

        // A saturation whose tester prefab is still loading when the calibration is stopped adds
        // no tester, and the stop gives back the reference the load held.
        [Test]
        public void AStopWhileTheSaturationTesterLoadsLeavesNoTesterAndReleasesItsReference()
        {
            StartManager();
            manager.saturationTesterRData = Reference("tester");
            int testers = TesterCount();
            manager.SaturateFPS(45f, null);
            manager.StopQualityCalibration();
            Step(4);
            Assert.AreEqual(testers, TesterCount());
            Assert.AreEqual(0, manager.TestObjectCount);
            Assert.AreEqual(0, TestTester.Steps);
            Assert.IsFalse(RDataDictionary.ReadOnlyRDataInstances.ContainsKey(manager.saturationTesterRData), "the load's use given back");
        }

        static int TesterCount()
        {
            return VuzerAroved.Object.FindObjectsOfType(typeof(TestTester)).Length;
        }

        [Test]
        public void MeshNamesFollowTheWalkFromTheStartLevelWithoutRepeats()
        {
            StartManager();
            manager.qualityLevels[1].meshQualityName = "a";
            manager.qualityLevels[2].meshQualityName = "b";
            manager.qualityLevels[3].meshQualityName = "b";
            manager.startQuality = 1;
            manager.ForceQuality_Internal(3);
            Assert.AreEqual(new[] { "a", "b" }, manager.GetMeshesQuality());
            manager.startQuality = 3;
            manager.ForceQuality_Internal(1);
            Assert.AreEqual(new[] { "b", "a" }, manager.GetMeshesQuality());
            manager.qualityLevels.Clear();
            string[] names = null;
            string[] warnings = Logged(LogType.Warning, () => names = manager.GetMeshesQuality());
            Assert.AreEqual(new[] { QualityTexts.DefaultMeshName }, names);
            Assert.AreEqual(1, warnings.Length);
        }

        [Test]
        public void TheEngineLevelIsLookedUpOnceByName()
        {
            TolvarEngine.QualitySettings level = ScriptableObject.CreateInstance<TolvarEngine.QualitySettings>();
            level.engineQualityName = VuzerAroved.QualitySettings.names[2];
            Assert.AreEqual(2, level.GetDerudQualitySettings());
            level.engineQualityName = "renamed";
            Assert.AreEqual(2, level.GetDerudQualitySettings(), "the cached index");
            TolvarEngine.QualitySettings unknown = ScriptableObject.CreateInstance<TolvarEngine.QualitySettings>();
            unknown.engineQualityName = "no such level";
            Assert.AreEqual(-1, unknown.GetDerudQualitySettings());
            Assert.AreEqual(-1, unknown.engineQualityIndex, "a miss is not cached");
        }

        [Test]
        public void ASecondManagerDestroysItself()
        {
            StartManager();
            GameObject second = Make("second quality");
            string[] warnings = Logged(LogType.Warning, () => Engine.AddScriptComponent(second, typeof(QualityManager)));
            Assert.IsTrue(second == null, "destroyed at once");
            Assert.AreSame(manager, QualityManager.Instance);
            Assert.AreEqual(1, warnings.Count(w => w.Contains("QualityManager")));
        }

        [Test]
        public void AMeshVariantIsShownInItsOwnPlacementAndKeptWhenReloadedUnderTheSameName()
        {
            StartManager();
            GameObject prefab = Make("crate");
            prefab.transform.position = new Vector3(1, 2, 3);
            loader.Assets["crate"] = prefab;
            GameObject holder = Make("holder");
            holder.transform.position = new Vector3(10, 0, 0);
            holder.SetActive(false);
            MeshQuality mesh = (MeshQuality)Engine.AddScriptComponent(holder, typeof(MeshQuality));
            mesh.meshRData = Reference("crate");
            holder.SetActive(true);
            for (int i = 0; i < 5 && mesh.MeshInstance == null; i++)
                Step(1);
            Transform shown = mesh.MeshInstance;
            Assert.IsNotNull(shown);
            Assert.AreEqual("crate", shown.name);
            Assert.AreEqual(holder.transform, shown.parent);
            Assert.AreEqual(new Vector3(1, 2, 3), shown.localPosition, "the prefab's placement becomes its placement under the holder");
            manager.ForceQuality(1);
            Step(3);
            Assert.AreSame(shown, mesh.MeshInstance, "the same name is left as it is");
            Assert.AreEqual(1, holder.transform.childCount);
        }

        // A reference that loads nothing, or none set: one warning, nothing shown, no error.
        [TestCase("no such mesh", TestName = "AMeshReferenceThatLoadsNothingIsReported")]
        [TestCase(null, TestName = "AMissingMeshReferenceIsReported")]
        public void MeshReferencesThatLoadNothingAreReported(string name)
        {
            StartManager();
            GameObject holder = Make("empty holder");
            holder.SetActive(false);
            MeshQuality mesh = (MeshQuality)Engine.AddScriptComponent(holder, typeof(MeshQuality));
            mesh.meshRData = name == null ? null : Reference(name);
            Engine.BeginLogCapture();
            try
            {
                holder.SetActive(true);
                Step(3);
            }
            finally
            {
                Engine.EndLogCapture();
            }
            var logged = Enumerable.Range(0, Engine.LogEntryCount()).Select(i => new { Type = (LogType)Engine.LogEntryType(i), Text = Engine.LogEntryMessage(i) }).ToArray();
            string all = string.Join("\n", logged.Select(l => l.Type + ": " + l.Text));
            Assert.IsNull(mesh.MeshInstance);
            Assert.IsFalse(logged.Any(l => l.Type == LogType.Exception || l.Type == LogType.Error), all);
            Assert.AreEqual(1, logged.Count(l => l.Type == LogType.Warning && l.Text.StartsWith(QualityTexts.MeshMissingPrefix)), all);
        }

        // One pass of placeholder programs: the level of detail does not need them to compile.
        const string PlainShader = "Shader \"Test/Quality\" { SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } " +
                                   "Program \"fp\" { SubProgram { \"f\" } } } } }";

        // A renderer with a material of its own shader, and the shader quality component on it.
        Shader DrawnWithShaderQuality(out ShaderQuality quality)
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the EGL surfaceless platform (Mesa llvmpipe) is required");
            GameObject drawn = Make("drawn");
            MeshRenderer renderer = drawn.AddComponent<MeshRenderer>();
#pragma warning disable 618
            renderer.sharedMaterial = new Material(PlainShader);
#pragma warning restore 618
            Shader shader = renderer.sharedMaterial.shader;
            shader.maximumLOD = 1;
            quality = (ShaderQuality)Engine.AddScriptComponent(drawn, typeof(ShaderQuality));
            return shader;
        }

        // Levels of detail 100, 200, ... 500 for levels 0 to 4. The first start (no record) is
        // at the last level; each change applies the new level's value until the component goes.
        [Test]
        public void ShaderQualityFollowsTheLevelsShaderLOD()
        {
            StartManager();
            for (int i = 0; i < manager.qualityLevels.Count; i++)
                manager.qualityLevels[i].shaderLOD = 100 * (i + 1);
            ShaderQuality quality;
            Shader shader = DrawnWithShaderQuality(out quality);
            Step(1);
            Assert.AreEqual(4, manager.CurrentQuality);
            Assert.AreEqual(500, shader.maximumLOD, "the current level at start");
            manager.ForceQuality(1);
            Assert.AreEqual(200, shader.maximumLOD);
            manager.ForceQuality(3);
            Assert.AreEqual(400, shader.maximumLOD);
            Engine.DestroyImmediate(quality.GetInstanceID());
            manager.ForceQuality(0);
            Assert.AreEqual(400, shader.maximumLOD, "a destroyed component no longer listens");
        }

        // Without a manager at start: a warning, the shader as it was, and a manager's later
        // change still applies. Without a renderer nothing is touched and nothing raised.
        [Test]
        public void ShaderQualityWithoutAManagerWaitsForALevelChange()
        {
            ShaderQuality quality;
            Shader shader = DrawnWithShaderQuality(out quality);
            GameObject bare = Make("bare");
            Engine.AddScriptComponent(bare, typeof(ShaderQuality));
            string[] warnings = Logged(LogType.Warning, () => Engine.RunScriptFrames(1, 0.1f));
            Assert.AreEqual(2, warnings.Count(w => w.StartsWith(QualityTexts.ShaderQualityWithoutManager)), string.Join("\n", warnings));
            Assert.AreEqual(1, shader.maximumLOD);
            StartManager();
            manager.qualityLevels[2].shaderLOD = 250;
            manager.ForceQuality(2);
            Assert.AreEqual(250, shader.maximumLOD);
        }

        // Each load step of the tester costs the current level 20 frames per 2 s (10 fps).
        [Test]
        public void SaturationAddsLoadUntilTheRateIsAtOrBelowTheTarget()
        {
            StartManager();
            GameObject tester = Make("saturation tester");
            TestTester given = (TestTester)Engine.AddScriptComponent(tester, typeof(TestTester));
            TestTester.OnStep = () => FramesByLevel[manager.CurrentQuality] -= 20;
            manager.SaturateFPS(45f, given);
            for (int i = 0; i < 20 && FramesByLevel[4] > 80; i++)
                Step(1);
            Step(4);
            Assert.AreEqual(2, TestTester.Steps, "60 fps and 50 fps are above 45; 40 fps ends it");
            Assert.AreEqual(80, FramesByLevel[4]);
            Assert.AreEqual(0, manager.TestObjectCount, "a given tester needs no prefab");
        }
    }
}