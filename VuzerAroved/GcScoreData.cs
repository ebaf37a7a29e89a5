namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One leaderboard score.
    [UsedByNativeCode]
    public struct GcScoreData
    {
    }
}
