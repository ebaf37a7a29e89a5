using DerudTesting;
using NUnit.Framework;
using TolvarDebug;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarDebugMovieClipTests
{
    [TestFixture]
    public class DriverTests : ClipFixture
    {
        MovieClipArmy Army(int count, byte playTimes = 0)
        {
            MovieClipAsset asset = Keep(ScriptableObject.CreateInstance<MovieClipAsset>());
            asset.library = Library("army", playTimes);
            GameObject holder = Keep(Engine.CreateGameObject("army"));
            MovieClipArmy army = (MovieClipArmy)Engine.AddScriptComponent(holder, typeof(MovieClipArmy));
            army.asset = asset;
            army.count = count;
            Frames(1);
            for (int i = 0; i < system.SkeletonCount; i++)
                if (system.GetMovieClip((ushort)i) != null)
                    Keep(system.GetMovieClip((ushort)i).gameObject);
            return army;
        }

        [Test]
        public void AnArmyOfNoneSpawnsNothingAndStandsAtItsPlace()
        {
            MovieClipArmy army = Army(0);
            Assert.AreEqual(0, system.numSkeletons);
            Assert.AreEqual(1, army.skinCount);
            Assert.AreEqual(6, army.animationCount);
            Assert.AreEqual(new Vector3(50, 0, -30), army.transform.position);
        }

        [TestCase(false, 5f)]
        [TestCase(true, 50f)]
        public void TheViewpointMovesFiveUnitsASecondOrFiftyWithShift(bool shift, float perSecond)
        {
            MovieClipArmy army = Army(0);
            Engine.SetKey((int)KeyCode.RightArrow, true);
            Engine.SetKey((int)KeyCode.W, true);
            Engine.SetKey((int)KeyCode.LeftShift, shift);
            try
            {
                Frames(10, 0.1f);
            }
            finally
            {
                Engine.SetKey((int)KeyCode.RightArrow, false);
                Engine.SetKey((int)KeyCode.W, false);
                Engine.SetKey((int)KeyCode.LeftShift, false);
            }
            Assert.AreEqual(50f + perSecond, army.transform.position.x, perSecond * 0.01f);
            Assert.AreEqual(perSecond, army.transform.position.y, perSecond * 0.01f);
            Assert.AreEqual(-30f, army.transform.position.z, 1e-4f);
        }

        [Test]
        public void EveryClipIsSpawnedPlayingAndReplaysWhenItCompletesOrLoops()
        {
            Army(5, 1);
            Assert.AreEqual(5, system.numSkeletons);
            for (ushort id = 0; id < 5; id++)
            {
                MovieClipSkeleton clip = system.GetMovieClip(id);
                Assert.IsTrue(clip.isPlaying, "clip " + id);
                Assert.That(clip.timeScale, Is.InRange(0f, 2f));
                Vector3 p = clip.transform.position;
                Assert.That(p.x, Is.InRange(-50f, 50f));
                Assert.That(p.y, Is.InRange(-10f, 10f));
                Assert.That(p.z, Is.InRange(-25f, 25f));
            }
            MovieClipSkeleton first = system.GetMovieClip(0);
            first.Stop();
            MovieClipSkeleton.OnCompleted(first, "");
            Assert.IsTrue(first.isPlaying, "a completed clip plays again");
            first.Stop();
            MovieClipSkeleton.OnLoopCompleted(first, "");
            Assert.IsTrue(first.isPlaying, "so does one that finished a loop");
            Assert.Less(first.animDataId, 6);
        }

        [Test]
        public void ASequenceWaitsForThreeLoopsAndWrapsAfterTheLastName()
        {
            RuntimeMovieClip clip = Clip(Library());
            SequenceController sequence = (SequenceController)Engine.AddScriptComponent(clip.gameObject, typeof(SequenceController));
            Frames(1);
            Assert.AreEqual(1, sequence.sequenceIndex);
            Assert.AreEqual(0, clip.animDataId, "the first name plays at the start");
            Assert.AreEqual(2, sequence.boneId);
            CollectionAssert.AreEqual(new ushort[] { 0, 1, 2, 3 }, sequence.cellIds);

            clip.GotoAndPlay(1, -1, -1, -1);
            sequence.OnLoopCompleted(clip, 2);
            Assert.AreEqual(1, sequence.sequenceIndex, "fewer than three loops change nothing");
            Assert.AreEqual(1, clip.animDataId);
            sequence.OnLoopCompleted(clip, 3);
            Assert.AreEqual(2, sequence.sequenceIndex);
            Assert.AreEqual(1, clip.animDataId, "the name at index 1");

            sequence.sequenceIndex = 6;
            sequence.OnLoopCompleted(clip, 3);
            Assert.AreEqual(0, clip.animDataId, "past the last name the first plays again");
            Assert.AreEqual(1, sequence.sequenceIndex);
        }
    }
}
