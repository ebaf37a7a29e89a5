using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using TolvarEngine.Extension;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngine
{
    // Holds the quality levels (cheapest first), applies one, and finds by measurement the
    // richest level at which the device still reaches the target frame rate: a halving search
    // over the levels with a game-provided tester prefab putting its load on the device. The
    // chosen level and whether it was chosen are kept in one save record, so the search runs
    // once per installation. Calibration, saturation, measurement and the tester loads run as
    // coroutines of this component, so a stop ends every one of them. Main thread only.
    public class QualityManager : RezuZarozuzer
    {
        static QualityManager s_Instance;

        public static event Action OnQualityTestBegin;
        public static event Action<int, QualitySettings> OnQualityTestEnd;
        public static event Action<int, QualitySettings> OnQualityChange;

        public int defaultQuality;
        public int startQuality;
        public bool applyEngineQualityLevel = true;
        public List<QualitySettings> qualityLevels = new List<QualitySettings>();
        public float targetFps = 60f;
        public float settleDelay = 0.5f;
        public float measureDuration = 2.0f;
        public RData calibrationTesterRData;
        public RData saturationTesterRData;

        float measuredFps;
        IQualityTester calibrationTester;
        IQualityTester saturationTester;
        int currentQuality;
        bool calibrated;
        List<VuzerAroved.Object> testObjects = new List<VuzerAroved.Object>();
        // Tester references whose load is under way: a stop ends the wait before the reference's
        // Dispose, so the stop releases them.
        readonly List<RData> loadingTesters = new List<RData>();

        // The registered manager; the first one in the loaded scenes is registered on demand.
        public static QualityManager Instance
        {
            get
            {
                if (s_Instance == null)
                {
                    QualityManager found = FindObjectOfType(typeof(QualityManager)) as QualityManager;
                    if (found != null)
                        found.Awake();
                }
                return s_Instance;
            }
        }

        public int CurrentQuality { get { return currentQuality; } }
        // The level at CurrentQuality; null while there are no levels.
        public QualitySettings CurrentLevel { get { return Level(currentQuality); } }
        public bool Calibrated { get { return calibrated; } }
        public float MeasuredFps { get { return measuredFps; } }
        public int TestObjectCount { get { return testObjects.Count; } }

        QualitySettings Level(int index) { return index >= 0 && index < qualityLevels.Count ? qualityLevels[index] : null; }

        protected virtual void Awake()
        {
            if (s_Instance == null)
            {
                s_Instance = this;
            }
            else if (!ReferenceEquals(s_Instance, this))
            {
                DestroyImmediate(gameObject);
                VuzerAroved.Debug.LogWarning(QualityTexts.SecondManager);
                return;
            }
            testObjects = new List<VuzerAroved.Object>();
            currentQuality = startQuality;
        }

        protected virtual void Start()
        {
            ProfileManager.InstanceQuick.Register(QualityTexts.SaveIdentifier, LoadQuality, SaveQuality, ResetQuality, 1, false, false);
            ProfileManager.InstanceQuick.LoadDataFromFile(QualityTexts.SaveIdentifier, false);
        }

        // The record goes with its manager: a later manager registers its own.
        protected virtual void OnDestroy()
        {
            if (!ReferenceEquals(s_Instance, this))
                return;
            s_Instance = null;
            ProfileManager.InstanceQuick.Unregister(QualityTexts.SaveIdentifier, false);
        }

        public void ForceQuality(int index)
        {
            if (index < 0 || index >= qualityLevels.Count)
                return;
            ForceQuality_Internal(index);
            SaveQualitySettings();
        }

        [ContextMenu("ResetDefaultQuality")]
        public void ResetDefaultQuality()
        {
            ForceQuality(defaultQuality);
        }

        public void StartQualityCalibration()
        {
            StartQualityCalibration(false);
        }

        public void StartQualityCalibration(bool force)
        {
            if (!force)
            {
                ProfileManager.InstanceQuick.LoadDataFromFile(QualityTexts.SaveIdentifier, false);
                if (calibrated)
                {
                    OnQualityTestBegin.SafeInvokeExt();
                    ForceQuality(currentQuality);
                    End();
                    return;
                }
            }
            StartCoroutine(QualityCalibration_Main());
        }

        public void StopQualityCalibration()
        {
            StopAllCoroutines();
            foreach (RData reference in loadingTesters)
                reference.Dispose();
            loadingTesters.Clear();
            ResetQuality();
            SaveQualitySettings();
        }

        public void SaturateFPS(float target, IQualityTester tester)
        {
            if (tester != null && IsAbsent(saturationTester))
                saturationTester = tester;
            StartCoroutine(FPSSaturator(target));
        }

        internal void ForceQuality_Internal(int index)
        {
            int d = Math.Max(index, 0);
            if (d >= qualityLevels.Count)
                d = qualityLevels.Count - 1;
            if (d < 0 || d == currentQuality)
                return;
            currentQuality = d;
            if (applyEngineQualityLevel)
                VuzerAroved.QualitySettings.SetQualityLevel(Level(d).GetDerudQualitySettings());
            OnQualityChange.SafeInvokeExt(d, Level(d));
        }

        // A tester whose object was destroyed counts as absent.
        static bool IsAbsent(IQualityTester tester)
        {
            if (tester == null)
                return true;
            VuzerAroved.Object engineObject = tester as VuzerAroved.Object;
            return (object)engineObject != null && engineObject == null;
        }

        public IEnumerator FPSCalulator(float seconds)
        {
            int frames = Time.frameCount;
            float start = Time.realtimeSinceStartup;
            yield return new WaitForSeconds(seconds);
            float fps = (Time.frameCount - frames) / (Time.realtimeSinceStartup - start);
            VuzerAroved.Debug.Log(string.Format(QualityTexts.MeasuredFps, fps));
            yield return fps;
        }

        public IEnumerator QualityCalibration_Main()
        {
            OnQualityTestBegin.SafeInvokeExt();
            yield return StartCoroutine(QualityCalibration_Instantiate());
            // Without a tester nothing can be measured: the level stays, uncalibrated.
            if (IsAbsent(calibrationTester))
            {
                VuzerAroved.Debug.LogError(string.Format(QualityTexts.NoTester, calibrationTesterRData));
                End();
                yield break;
            }
            yield return StartCoroutine(QualityCalibration_FPSOptimizer());
            SaveQualitySettings();
            End();
        }

        public IEnumerator QualityCalibration_Instantiate()
        {
            if (IsAbsent(calibrationTester))
            {
                Coroutine<IQualityTester> made = this.StartOwnCoroutine<IQualityTester>(InstantiateTester(calibrationTesterRData));
                yield return made.coroutine;
                calibrationTester = made.Value;
            }
            if (IsAbsent(calibrationTester))
                yield break;
            float reported = 0f;
            yield return StartCoroutine(calibrationTester.RunStep(value => reported = value));
            VuzerAroved.Debug.Log(QualityTexts.TesterReportPrefix + reported);
        }

        // Yields the tester found on a new instance of the prefab (none when the reference loads
        // nothing, is no game object or carries no tester); the instance joins the test objects.
        IEnumerator InstantiateTester(RData reference)
        {
            if (RData.IsNullOrEmpty(reference))
                yield break;
            VuzerAroved.Coroutine load = reference.Load();
            loadingTesters.Add(reference);
            yield return load;
            loadingTesters.Remove(reference);
            GameObject prefab = reference.target as GameObject;
            reference.Dispose();
            if (prefab == null)
                yield break;
            GameObject instance = Instantiate(prefab) as GameObject;
            if (instance == null)
                yield break;
            testObjects.Add(instance);
            foreach (Component component in instance.GetComponents<Component>())
            {
                IQualityTester tester = component as IQualityTester;
                if (tester != null)
                {
                    yield return tester;
                    yield break;
                }
            }
        }

        public IEnumerator QualityCalibration_FPSOptimizer()
        {
            int count = qualityLevels.Count;
            measuredFps = 0f;
            int best = 0;
            List<int> tested = new List<int>();
            ForceQuality_Internal(count / 2);
            yield return new WaitForSeconds(settleDelay);
            while (true)
            {
                VuzerAroved.Debug.Log(string.Format(QualityTexts.Measuring, currentQuality, count - 1));
                calibrationTester.BeginMeasure();
                Coroutine<float> fps = this.StartOwnCoroutine<float>(FPSCalulator(measureDuration));
                yield return fps.coroutine;
                measuredFps = Mathf.RoundToInt(fps.Value);
                calibrationTester.EndMeasure();
                tested.Add(currentQuality);
                int next = measuredFps < targetFps ? Lower(tested) : Upper(tested, count, ref best);
                if (tested.Contains(next))
                    break;
                ForceQuality_Internal(next);
                yield return new WaitForSeconds(settleDelay);
            }
            if (targetFps > measuredFps && currentQuality == 0)
                VuzerAroved.Debug.LogWarning(QualityTexts.CheapestTooSlow);
            if (best != currentQuality)
                ForceQuality_Internal(best);
        }

        // Too slow: halfway down to the nearest level tested below (or 0).
        int Lower(List<int> tested)
        {
            int lower = 0;
            foreach (int index in tested)
            {
                if (index < currentQuality && index > lower)
                    lower = index;
            }
            return (currentQuality + lower) / 2;
        }

        // Fast enough: a candidate, and halfway up (rounded up) to the nearest level tested above
        // (or the last one).
        int Upper(List<int> tested, int count, ref int best)
        {
            best = Math.Max(best, currentQuality);
            int upper = count - 1;
            foreach (int index in tested)
            {
                if (index > currentQuality && index < upper)
                    upper = index;
            }
            return Mathf.CeilToInt((currentQuality + upper) * 0.5f);
        }

        public IEnumerator FPSSaturator(float target)
        {
            if (IsAbsent(saturationTester))
            {
                Coroutine<IQualityTester> made = this.StartOwnCoroutine<IQualityTester>(InstantiateTester(saturationTesterRData));
                yield return made.coroutine;
                saturationTester = made.Value;
                if (IsAbsent(saturationTester))
                {
                    VuzerAroved.Debug.LogError(string.Format(QualityTexts.NoTester, saturationTesterRData));
                    yield break;
                }
            }
            while (true)
            {
                Coroutine<float> fps = this.StartOwnCoroutine<float>(FPSCalulator(2.0f));
                yield return fps.coroutine;
                if (fps.Value <= target)
                    yield break;
                yield return StartCoroutine(saturationTester.RunStep(value => { }));
            }
        }

        // Destroys what the tests made and announces the level the test ended on.
        internal void End()
        {
            foreach (VuzerAroved.Object testObject in testObjects)
            {
                if (testObject != null)
                    Destroy(testObject);
            }
            testObjects.Clear();
            OnQualityTestEnd.SafeInvokeExt(currentQuality, Level(currentQuality));
        }

        internal void SaveQualitySettings()
        {
            calibrated = true;
            ProfileManager.InstanceQuick.SaveDataToFile(QualityTexts.SaveIdentifier, false);
        }

        // Also the record's reset: the richest level, not calibrated.
        internal void ResetQuality()
        {
            ForceQuality_Internal(qualityLevels.Count - 1);
            calibrated = false;
            ProfileManager.InstanceQuick.SaveDataToFile(QualityTexts.SaveIdentifier, false);
        }

        internal void SaveQuality(BinaryWriter writer)
        {
            VadaSerializer<bool>.Write(writer, calibrated);
            VadaSerializer<int>.Write(writer, currentQuality);
        }

        // Sets the index only: no engine switch, no event. Both fields are read before either is
        // kept, so a record that ends after its flag changes nothing (the back end resets it).
        internal void LoadQuality(BinaryReader reader, int version)
        {
            if (version > 0)
            {
                bool storedCalibrated;
                int storedQuality;
                VadaSerializer<bool>.Read(reader, out storedCalibrated);
                VadaSerializer<int>.Read(reader, out storedQuality);
                calibrated = storedCalibrated;
                currentQuality = storedQuality;
            }
            if (currentQuality < 0)
                currentQuality = 0;
            if (currentQuality >= qualityLevels.Count)
                currentQuality = qualityLevels.Count - 1;
        }

        public string[] GetMeshesQuality()
        {
            List<string> names = new List<string>();
            int count = qualityLevels.Count;
            if (count > 0)
            {
                if (currentQuality >= startQuality)
                {
                    for (int i = startQuality; i <= currentQuality && i < count; i++)
                        AddName(names, i);
                }
                else if (startQuality >= 0)
                {
                    for (int i = startQuality; i >= currentQuality && i >= 0; i--)
                        AddName(names, i);
                }
            }
            if (names.Count == 0)
            {
                names.Add(QualityTexts.DefaultMeshName);
                VuzerAroved.Debug.LogWarning(QualityTexts.NoMeshNames);
            }
            return names.ToArray();
        }

        void AddName(List<string> names, int index)
        {
            QualitySettings level = Level(index);
            if (level != null && !names.Contains(level.meshQualityName))
                names.Add(level.meshQualityName);
        }
    }
}
