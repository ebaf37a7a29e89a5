namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // The description of one achievement.
    public struct GcAchievementDescriptionData
    {
    }
}
