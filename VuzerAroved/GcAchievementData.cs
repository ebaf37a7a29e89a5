namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One achievement as Game Center reports it.
    public struct GcAchievementData
    {
    }
}
