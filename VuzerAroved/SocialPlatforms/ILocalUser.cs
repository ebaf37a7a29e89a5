using System;

namespace VuzerAroved.SocialPlatforms
{
    public interface ILocalUser : IUserProfile
    {
        void Authenticate(Action<bool> callback);
        void LoadFriends(Action<bool> callback);
        IUserProfile[] friends { get; }
        bool authenticated { get; }
        bool underage { get; }
    }
}
