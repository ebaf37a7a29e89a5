namespace VuzerAroved.SocialPlatforms
{
    // A user's presence. Profiles from the service are Offline.
    public enum UserState
    {
        Online = 0,
        OnlineAndAway = 1,
        OnlineAndBusy = 2,
        Offline = 3,
        Playing = 4,
    }
}
