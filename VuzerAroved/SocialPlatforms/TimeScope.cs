namespace VuzerAroved.SocialPlatforms
{
    // Which scores a leaderboard query covers; passed unchanged to the service.
    public enum TimeScope
    {
        Today = 0,
        Week = 1,
        AllTime = 2,
    }
}
