namespace VuzerAroved.SocialPlatforms
{
    // Which players a leaderboard query covers; passed unchanged to the service.
    public enum UserScope
    {
        Global = 0,
        FriendsOnly = 1,
    }
}
