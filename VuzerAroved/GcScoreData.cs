namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One leaderboard score.
    public struct GcScoreData
    {
    }
}
