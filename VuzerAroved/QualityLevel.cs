namespace VuzerAroved
{
    // The default quality levels by index (the obsolete QualitySettings.currentLevel).
    public enum QualityLevel
    {
        Fastest = 0,
        Fast = 1,
        Simple = 2,
        Good = 3,
        Beautiful = 4,
        Fantastic = 5,
    }
}
