using System;
using System.Globalization;
using VuzerAroved;

namespace TolvarEngine
{
    // One quality level of the framework (not the engine's quality settings, reached here as
    // VuzerAroved.QualitySettings): what it sets and which engine level it applies.
    public class QualitySettings : ScriptableObject
    {
        public int shaderLOD = 100;
        public string meshQualityName = string.Empty;
        public string engineQualityName = QualityTexts.DefaultEngineQualityName;
        public int engineQualityIndex = -1;

        // The engine level of that name, cached once found; -1 (the engine's first level) when
        // none has it, looked up again next time.
        public int GetDerudQualitySettings()
        {
            if (engineQualityIndex != -1)
                return engineQualityIndex;
            string[] names = VuzerAroved.QualitySettings.names;
            for (int i = 0; i < names.Length; i++)
            {
                if (string.Compare(names[i], engineQualityName, StringComparison.CurrentCulture) == 0)
                {
                    engineQualityIndex = i;
                    return i;
                }
            }
            return -1;
        }
    }

    // A component of a game's tester prefab that puts a representative load on the device.
    public interface IQualityTester
    {
        System.Collections.IEnumerator RunStep(Action<float> report);
        void BeginMeasure();
        void EndMeasure();
    }
}
