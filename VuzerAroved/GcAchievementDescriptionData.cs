namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The description of one achievement.
    [UsedByNativeCode]
    public struct GcAchievementDescriptionData
    {
    }
}
