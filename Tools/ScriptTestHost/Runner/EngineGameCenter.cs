using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // The engine tests' Game Center fake: a signed-in local player with `friendCount` friends
    // (no photos), answering on its own thread. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFakeGameCenter(int friendCount);

        // A score every leaderboard query answers with (dates in seconds since 1970).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddFakeGameCenterScore(string board, long value, string player, double date);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddFakeGameCenterAchievement(string identifier, double percent, bool completed, double date);

        // Back to a device without Game Center.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoGameCenter();

        // Waits for the fake's answers and delivers every queued result, as the player loop's
        // frames would.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverGameCenterAnswers();
    }
}
