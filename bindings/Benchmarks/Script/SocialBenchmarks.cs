using System;
using System.Collections.Generic;
using System.Reflection;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.SocialPlatforms;
using VuzerAroved.SocialPlatforms.GameCenter;
using VuzerAroved.SocialPlatforms.Impl;

namespace ScriptGraphicsBenchmarks
{
    // The social platforms' two heavy answers: the local platform's leaderboard load of 10,000
    // scores (ranked by value) beside List.Sort of the same scores with the same comparison, and
    // a Game Center friends load of 1,000 friends from the engine's fake (records, their empty
    // 76 x 76 images and the photo answers delivered into script code and converted) beside
    // constructing the 1,000 profiles with their images directly.
    public static class SocialBenchmarks
    {
        const int ScoreCount = 10000, FriendCount = 1000;

        sealed class HighestFirst : IComparer<Score>
        {
            public int Compare(Score x, Score y) { return y.value.CompareTo(x.value); }
        }

        static Score[] RandomScores()
        {
            System.Random random = new System.Random(7);
            Score[] scores = new Score[ScoreCount];
            for (int i = 0; i < ScoreCount; ++i)
            {
                long value = random.Next(0, 1000000);
                scores[i] = new Score("Leaderboard01", value, "P" + i, new DateTime(2026, 1, 1), value + " points", 0);
            }
            return scores;
        }

        // The local platform signed in, its board holding the scores.
        static Local LocalWith(Score[] scores)
        {
            Local local = new Local();
            ((ISocialPlatform)local).Authenticate(local.localUser, null);
            List<Leaderboard> boards = (List<Leaderboard>)typeof(Local).GetField("m_Leaderboards", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(local);
            typeof(Leaderboard).GetMethod("SetScores", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(boards[0], new object[] { scores });
            return local;
        }

        public static BenchCase[] Cases()
        {
            Score[] scores = RandomScores();
            Local local = LocalWith(scores);
            HighestFirst comparer = new HighestFirst();
            int loaded = 0;
            BenchCase leaderboard = new BenchCase("Local.LoadScores 10000 scores", () =>
                                                  {
                                                      local.LoadScores("Leaderboard01", result => loaded = result.Length);
                                                      if (loaded != ScoreCount)
                                                          throw new InvalidOperationException("the board lost scores");
                                                  },
                                                  "List.Sort of the 10000 scores", () => new List<Score>(scores).Sort(comparer), 2.0);

            GameCenterPlatform platform = new GameCenterPlatform();
            Engine.UseFakeGameCenter(FriendCount);
            int friends = 0;
            BenchCase friendsLoad = new BenchCase("GameCenter friends load 1000 friends", () =>
                                                  {
                                                      ((ISocialPlatform)platform).LoadFriends(platform.localUser, ok => friends = platform.localUser.friends.Length);
                                                      Engine.DeliverGameCenterAnswers();
                                                      if (friends != FriendCount)
                                                          throw new InvalidOperationException("friends missing: " + friends);
                                                      DestroyImages(platform.localUser.friends);
                                                  },
                                                  "1000 UserProfile records with images", () =>
                                                  {
                                                      UserProfile[] made = new UserProfile[FriendCount];
                                                      for (int i = 0; i < FriendCount; ++i)
                                                          made[i] = new UserProfile("Friend " + i, "G:" + (1000 + i), true, UserState.Offline, new Texture2D(76, 76, TextureFormat.ARGB32, false));
                                                      DestroyImages(made);
                                                  }, 3.0);
            return new[] { leaderboard, friendsLoad };
        }

        // Both sides make textures: they go at once, so neither run pays for the other's.
        static void DestroyImages(IUserProfile[] profiles)
        {
            foreach (IUserProfile profile in profiles)
                if (profile != null && profile.image != null)
                    VuzerAroved.Object.DestroyImmediate(profile.image);
        }
    }
}
