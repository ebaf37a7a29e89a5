namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One achievement as Game Center reports it.
    [UsedByNativeCode]
    public struct GcAchievementData
    {
    }
}
