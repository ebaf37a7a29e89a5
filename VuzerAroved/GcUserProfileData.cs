namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One user profile.
    [UsedByNativeCode]
    public struct GcUserProfileData
    {
    }
}
