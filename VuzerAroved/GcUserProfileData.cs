namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One user profile.
    public struct GcUserProfileData
    {
    }
}
