using VuzerAroved.SocialPlatforms.Impl;

namespace VuzerAroved.SocialPlatforms.GameCenter
{
    // One user profile as Game Center reports it; native code writes the fields at their offsets.
    [UsedByNativeCode]
    public struct GcUserProfileData
    {
        public string userName;
        public string userID;
        public int isFriend;       // 1: a friend of the local player
        public Texture2D image;    // an empty 76 x 76 texture until the photo arrives

        public UserProfile ToUserProfile()
        {
            return new UserProfile(userName, userID, isFriend == 1, UserState.Offline, image);
        }

        // Stores the profile at `number`; one outside the buffer is logged and changes nothing.
        public void AddToArray(ref UserProfile[] array, int number)
        {
            if (array.Length > number && number >= 0)
                array[number] = ToUserProfile();
            else
                Debug.Log("Index number out of bounds when setting user data");
        }
    }
}
