namespace TolvarEngine
{
    // Every fixed text of the quality calibration. Tests compare against these members.
    public static class QualityTexts
    {
        public const string SaveIdentifier = "QualitySettings";
        public const string DefaultEngineQualityName = "Good";
        public const string DefaultMeshName = "default";
        public const string TesterReportPrefix = "Quality: the calibration tester reported ";
        // {0}: frames per second.
        public const string MeasuredFps = "Quality: measured {0} frames per second.";
        // {0}: the current level, {1}: the last level.
        public const string Measuring = "Quality: measuring level {0} of 0..{1}.";
        public const string CheapestTooSlow = "Quality: even the cheapest level misses the target frame rate.";
        public const string SecondManager = "QualityManager: a second manager destroys itself.";
        public const string NoMeshNames = "Quality: no level names a mesh variant; the default one is used.";
        public const string MeshMissingPrefix = "Quality: no mesh prefab for ";
        public const string ShaderQualityWithoutManager = "Quality: ShaderQuality started without a QualityManager; its shader keeps its level of detail until a level change.";
        // {0}: the tester's reference.
        public const string NoTester = "Quality: the tester {0} could not be loaded or carries no IQualityTester; the calibration ends uncalibrated.";
    }
}
