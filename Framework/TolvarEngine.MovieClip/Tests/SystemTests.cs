using System;
using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;
using VuzerAroved.SceneManagement;

namespace TolvarEngineMovieClipTests
{
    // Asks for the system when it is destroyed, as a component torn down with its scene would.
    public class SystemProbe : RezuZarozuzer
    {
        public static readonly List<bool> found = new List<bool>();

        void OnDestroy() { found.Add(MovieClipSystem.instance != null); }
    }

    [TestFixture]
    public class SystemTests : SkeletonFixture
    {
        // A library of one plain skeleton with one image bone.
        MovieClipLibrary Plain(string name, int duration = 1000, float scale = 1, int frameDuration = 500)
        {
            AnimData anim = Anim(duration, 0, Track(0, Frame(0, frameDuration, 0), Frame(500, frameDuration, 10)));
            ArmatureData armature = Armature(new[] { new BoneData { parent = 255, origin = Transform2D.identity } },
                new[] { new SkinData { slots = new[] { new SlotData { bone = 0, displays = new[] { Image(0) } } } } },
                new[] { anim }, "idle");
            armature.anims[0].timelines[0].scale = scale;
            return new MovieClipLibrary
            {
                name = name,
                atlas = new MCTextureAtlas { texture = texture, regions = new[] { new TextureRegion(0, 0, 1, 1) } },
                skeletonData = new SkeletonData { armatures = new[] { armature }, armatureIds = Names("plain") },
            };
        }

        // The start registers the default set first and warms the loaded shaders up with it, so
        // the first figure drawn does not wait for its programs.
        [Test]
        public void StartWarmsTheDefaultShaderSetUp()
        {
            DerudTesting.Engine.LoggedDuring(() => NewSystem(0));
            string console = DerudTesting.Engine.LoggedConsoleText();
            Assert.AreEqual(1, System.Text.RegularExpressions.Regex.Matches(console, @"Shader warmup: [1-9][0-9]* shaders").Count, console);
            Assert.AreEqual(0, system.InitShaders(MovieClipSystem.DefaultShaderSet, false));
        }

        [Test]
        public void The129thSkeletonGrowsEveryArrayAndKeepsTheOthers()
        {
            MovieClipLibrary library = Plain("plain");
            List<MovieClipSkeleton> made = new List<MovieClipSkeleton>();
            for (int i = 0; i < 128; i++)
                made.Add(Create(library));
            Assert.AreEqual(128, system.Capacity);
            Bone[] bonesOf5 = system.GetBones(5);
            MovieClipSkeleton last = Create(library);
            Assert.AreEqual(128, last.skeletonId);
            Assert.AreEqual(256, system.Capacity);
            Assert.AreSame(bonesOf5, system.GetBones(5));
            Assert.AreSame(made[127], system.GetMovieClip(127));
            Assert.AreEqual(129, system.numSkeletons);
            Assert.AreEqual(129, system.numBones);
        }

        [Test]
        public void DeletingLeavesHolesThatAreReusedAndShrinksFromTheTop()
        {
            MovieClipLibrary library = Plain("plain");
            MovieClipSkeleton[] s = new MovieClipSkeleton[6];
            for (int i = 0; i < 6; i++)
                s[i] = Create(library);
            system.DeleteSkeleton(2);
            Assert.AreEqual(6, system.SkeletonCount);
            Assert.AreEqual(2, Create(library).skeletonId);
            for (int i = 1; i <= 4; i++)
                system.DeleteSkeleton((ushort)i);
            system.DeleteSkeleton(5);
            // Only id 0 is left: the scan stops at index 1 and the count stays.
            Assert.AreEqual(6, system.SkeletonCount);
            Assert.AreEqual(0xFFFF, s[5].skeletonId);
            system.DeleteSkeleton(0);
            Assert.AreEqual(0, system.SkeletonCount);
        }

        [Test]
        public void ALibraryRegistersOnceAndAFreedIdIsReused()
        {
            MovieClipLibrary a = Plain("a"), b = Plain("b");
            Assert.AreEqual(0, system.GetLibraryId(a));
            Assert.AreEqual(0, system.GetLibraryId(a));
            Assert.AreEqual(1, system.GetLibraryId(b));
            Assert.AreEqual(2, system.numLibraries);
            system.RemoveLibrary("a");
            Assert.AreEqual(0, system.GetLibraryId(Plain("c")));
            Assert.AreEqual(1, system.FindLibrary("b"));
            Assert.Throws<KeyNotFoundException>(() => system.FindLibrary("a"));
        }

        // A library without a name is registered under "" and is removed under it too.
        [TestCase(true)]
        [TestCase(false)]
        public void ALibraryWithoutANameIsRemovedLikeAnyOther(bool byLibrary)
        {
            MovieClipLibrary unnamed = Plain(null);
            Assert.AreEqual(0, system.GetLibraryId(unnamed));
            Assert.AreEqual(0, system.FindLibrary(""));
            if (byLibrary)
                system.RemoveLibrary(unnamed);
            else
                system.RemoveLibrary((string)null);
            Assert.AreEqual(0, system.numLibraries);
            Assert.Throws<KeyNotFoundException>(() => system.FindLibrary(""));
            Assert.AreEqual(0, system.GetLibraryId(Plain("next")), "its id is free again");
        }

        static IEnumerable<TestCaseData> BadLibraries()
        {
            yield return new TestCaseData(0, 1f, 500, "animation \"idle\" has no length");
            yield return new TestCaseData(1000, 0f, 500, "has scale 0");
            yield return new TestCaseData(1000, 1f, 0, "frame 0 of bone 0 has no length");
        }

        [TestCaseSource("BadLibraries")]
        public void ALibraryThatWouldDivideByZeroIsRefusedNamingTheAnimation(int duration, float scale, int frame, string message)
        {
            MovieClipLibrary bad = Plain("bad", duration, scale, frame);
            ArgumentException e = Assert.Throws<ArgumentException>(() => system.GetLibraryId(bad));
            StringAssert.Contains("\"bad\"", e.Message);
            StringAssert.Contains(message, e.Message);
            Assert.AreEqual(0, system.numLibraries);
        }

        [Test]
        public void StructuralFaultsAreRefusedOnRegistration()
        {
            MovieClipLibrary parentAfter = Plain("p");
            parentAfter.skeletonData.armatures[0].bones[0].parent = 0;
            StringAssert.Contains("parent", Assert.Throws<ArgumentException>(() => system.GetLibraryId(parentAfter)).Message);
            MovieClipLibrary region = Plain("r");
            region.skeletonData.armatures[0].skins[0].slots[0].displays[0].id = 9;
            StringAssert.Contains("region 9", Assert.Throws<ArgumentException>(() => system.GetLibraryId(region)).Message);
            MovieClipLibrary unsorted = Plain("u");
            unsorted.skeletonData.armatures[0].anims[0].timelines[0].frames[1].position = -5;
            StringAssert.Contains("not sorted", Assert.Throws<ArgumentException>(() => system.GetLibraryId(unsorted)).Message);
            MovieClipLibrary noAtlas = Plain("n");
            noAtlas.atlas = null;
            Assert.Throws<ArgumentException>(() => system.GetLibraryId(noAtlas));
        }

        // Armature a's skins show the armatures listed in shows[a]: skins split by '|', ids by ','.
        MovieClipLibrary Nesting(string name, string[] shows)
        {
            MovieClipLibrary library = Plain(name);
            ArmatureData plain = library.skeletonData.armatures[0];
            ArmatureData[] armatures = new ArmatureData[shows.Length];
            string[] names = new string[shows.Length];
            for (int a = 0; a < shows.Length; a++)
            {
                string[] skins = shows[a].Split('|');
                SkinData[] skinData = new SkinData[skins.Length];
                for (int s = 0; s < skins.Length; s++)
                {
                    List<VisualData> displays = new List<VisualData> { Image(0) };
                    foreach (string id in skins[s].Split(new[] { ',' }, StringSplitOptions.RemoveEmptyEntries))
                        displays.Add(new VisualData { isImage = 0, id = ushort.Parse(id), transform = Transform2D.identity });
                    skinData[s] = new SkinData { slots = new[] { new SlotData { bone = 0, displays = displays.ToArray() } } };
                }
                armatures[a] = Armature(plain.bones, skinData, plain.anims, "idle");
                names[a] = "a" + a;
            }
            library.skeletonData = new SkeletonData { armatures = armatures, armatureIds = Names(names) };
            return library;
        }

        const string Refused = "ASkeletonThatShowsItselfIsRefusedOnRegistration";

        static IEnumerable<TestCaseData> Nestings()
        {
            yield return new TestCaseData(new[] { "0" }, "(0 > 0)").SetName(Refused + "(itself)");
            yield return new TestCaseData(new[] { "1", "0" }, "(0 > 1 > 0)").SetName(Refused + "(each other)");
            yield return new TestCaseData(new[] { "1", "2", "|0" }, "(0 > 1 > 2 > 0)").SetName(Refused + "(through another skin)");
            yield return new TestCaseData(new[] { "1,2", "2", "" }, null).SetName(Refused + "(shared, not circular: accepted)");
        }

        // A skeleton that shows itself, at any depth, would be created without end.
        [TestCaseSource("Nestings")]
        public void ASkeletonThatShowsItselfIsRefusedOnRegistration(string[] shows, string cycle)
        {
            MovieClipLibrary library = Nesting("nest", shows);
            if (cycle == null)
            {
                MovieClipSkeleton root = Create(library);
                Assert.AreEqual(2, root.children.Count);
                Assert.AreEqual(4, system.numSkeletons, "the root, 1, 2 in 1, and 2");
                return;
            }
            ArgumentException e = Assert.Throws<ArgumentException>(() => Create(library));
            StringAssert.Contains("\"nest\" is refused", e.Message);
            StringAssert.Contains("shows itself through nested skeletons " + cycle, e.Message);
            Assert.AreEqual(0, system.numLibraries);
            Assert.AreEqual(0, system.numSkeletons);
        }

        [Test]
        public void WrongDataIdsFailNamingTheLibraryAndChangeNothing()
        {
            MovieClipLibrary library = Plain("plain");
            Create(library);
            GameObject other = Keep(DerudTesting.Engine.CreateGameObject("other"));
            MovieClipSkeleton c = (MovieClipSkeleton)DerudTesting.Engine.AddScriptComponent(other, typeof(MovieClipSkeleton));
            Mesh mesh = Keep(new Mesh());
            MeshRenderer renderer = RuntimeMovieClip.CreateRenderer(other, mesh);
            StringAssert.Contains("\"plain\"", Assert.Throws<ArgumentException>(() => system.CreateSkeleton(c, library, 3, 0, mesh, renderer)).Message);
            Assert.Throws<ArgumentException>(() => system.CreateSkeleton(c, library, 0, 4, mesh, renderer));
            Assert.AreEqual(1, system.SkeletonCount);
            Assert.AreEqual(0xFFFF, c.skeletonId);
        }

        [TestCase(3, 10, new[] { 0, 2, 2, 4, 4, 6, 6, 10 })]
        [TestCase(3, 2, new[] { 0, 0, 0, 0, 0, 0, 0, 2 })]
        [TestCase(0, 5, new[] { 0, 5 })]
        public void IdRangesSplitEquallyAndTheMainThreadTakesTheRest(int workers, int count, int[] ranges)
        {
            NewSystem(workers);
            MovieClipLibrary library = Plain("plain");
            for (int i = 0; i < count; i++)
                Create(library);
            Assert.AreEqual(workers, system.WorkerCount);
            for (int w = 0; w <= workers; w++)
            {
                int start, end;
                system.GetWorkerRange(w, out start, out end);
                Assert.AreEqual(ranges[2 * w], start, "start of " + w);
                Assert.AreEqual(ranges[2 * w + 1], end, "end of " + w);
            }
        }

        [Test]
        public void DestroyingTheSystemJoinsEveryWorker()
        {
            NewSystem(3);
            Assert.IsTrue(system.ThreadsRunning);
            System.Threading.Thread[] threads = system.WorkerThreads;
            Assert.AreEqual(3, threads.Length);
            DestroyAtOnce(system.gameObject);
            system = null;
            foreach (System.Threading.Thread thread in threads)
                Assert.IsFalse(thread.IsAlive);
            Assert.IsNull(MovieClipSystem.instance);
        }

        static void DestroyAtOnce(GameObject gameObject) { VuzerAroved.Object.DestroyImmediate(gameObject); }

        RuntimeMovieClip SceneClip(MovieClipLibrary library)
        {
            GameObject holder = Keep(DerudTesting.Engine.CreateGameObject("clip"));
            RuntimeMovieClip clip = (RuntimeMovieClip)DerudTesting.Engine.AddScriptComponent(holder, typeof(RuntimeMovieClip));
            clip.Init(library, 0, 0, 0, false, true, float.NaN, -1, true, 0);
            return clip;
        }

        // The system a scene made goes with that scene; a clip of the next scene is given a
        // system of its own there, and draws.
        [Test]
        public void AClipOfALaterSceneGetsASystemOfItsOwn()
        {
            DestroyAtOnce(system.gameObject);
            system = null;
            MovieClipSystem.ResetForTests();
            MovieClipLibrary library = Plain("plain");
            try
            {
                SceneManager.SetActiveScene(SceneManager.CreateScene("first"));
                RuntimeMovieClip first = SceneClip(library);
                MovieClipSystem firstSystem = MovieClipSystem.instance;
                Assert.AreEqual("first", firstSystem.gameObject.scene.name);
                Assert.AreSame(firstSystem, first.owner);

                // Made after the system, so torn down after it.
                DerudTesting.Engine.EnsureScriptAsset(typeof(SystemProbe));
                DerudTesting.Engine.AddScriptComponent(Keep(DerudTesting.Engine.CreateGameObject("probe")), typeof(SystemProbe));
                SystemProbe.found.Clear();

                SceneManager.SetActiveScene(SceneManager.CreateScene("second"));
                Assert.IsTrue(SceneManager.UnloadScene("first"));
                Assert.IsTrue(firstSystem == null && first == null, "both went with their scene");
                CollectionAssert.AreEqual(new[] { false }, SystemProbe.found, "the scene's teardown finds no system");
                Assert.AreEqual(0, VuzerAroved.Object.FindObjectsOfType(typeof(MovieClipSystem)).Length, "and makes none");

                RuntimeMovieClip second = SceneClip(library);
                Assert.IsTrue(second.isCreated);
                system = MovieClipSystem.instance;
                Assert.AreSame(system, second.owner);
                Assert.AreEqual("second", system.gameObject.scene.name);
                system.FrameUpdate(0.1f);
                Assert.AreEqual(4, second.GetComponent<MeshFilter>().sharedMesh.vertexCount);
            }
            finally
            {
                // The last loaded scene cannot be unloaded: "second" stays, emptied by the tear-down.
                if (SceneManager.GetSceneByName("first").isLoaded && SceneManager.GetSceneByName("second").isLoaded)
                    SceneManager.UnloadScene("first");
            }
        }

        [Test]
        public void AFailingWorkerRangeIsReportedAndTheWorkerGoesOn()
        {
            NewSystem(1);
            MovieClipLibrary bad = Plain("bad"), good = Plain("good");
            // A frame action naming no animation fails inside the worker's range (ids 0-1).
            bad.skeletonData.armatures[0].anims[0].timelines[0].frames[1].action = "missing";
            MovieClipSkeleton[] s = { Create(bad), Create(bad), Create(good), Create(good) };
            foreach (MovieClipSkeleton c in s)
                c.GotoAndPlay(0, 0, -1, 0);
            for (int frame = 0; frame < 8; frame++)
                system.FrameUpdate(0.1f);
            // The arrival at 500 ms fails again each frame: frames at 500 to 800 ms.
            Assert.AreEqual(4, system.failuresLogged);
            Assert.IsTrue(system.WorkerThreads[0].IsAlive);
            Assert.AreEqual(800, s[3].currentTimeMilSec);
            Assert.AreEqual(400, s[0].currentTimeMilSec);
        }

        [Test]
        public void PlaybackControlsStepWrapAndRestoreTheirDefaults()
        {
            MovieClipSkeleton hero = Create(HeroLibrary());
            ushort id = hero.skeletonId;
            // No current animation: previous goes to the last one.
            system.PrevAnim(id, 0, -1, -1);
            Assert.AreEqual(1, hero.animDataId);
            system.NextAnim(id, 0, -1, -1);
            Assert.AreEqual(0, hero.animDataId);
            system.PrevAnim(id, 0, -1, -1);
            Assert.AreEqual(1, hero.animDataId);
            Assert.IsFalse(hero.isPlaying);

            AnimData[] anims = system.GetSkeletonLibrary(id).skeletonData.armatures[0].anims;
            anims[0].fadeInTime = -1;
            system.GotoAndPlay(id, 0, -1, 2.0f, -1);
            Assert.AreEqual(0.5f, hero.originalTimeScale, 1e-6);
            Assert.AreEqual(0.3f * 0.5f, system.GetState(id).fadeDuration, 1e-6);
            hero.timeScale = 2;
            Assert.IsTrue(hero.isTimeScaleLocked);
            hero.ResetTimeScale();
            Assert.AreEqual(0.5f, hero.timeScale, 1e-6);
            Assert.IsFalse(hero.isTimeScaleLocked);

            system.GotoAndStop(id, 0, 0, 0.5f, 0, -1, false);
            Assert.AreEqual(500, hero.currentTimeMilSec);
            system.GotoAndStop(id, 0, 250, -1, 0, -1, false);
            Assert.AreEqual(250, hero.currentTimeMilSec);
            Assert.Throws<ArgumentException>(() => system.GotoAndPlay(id, 9, 0, -1, -1));
            Assert.Throws<KeyNotFoundException>(() => hero.GotoAndPlay("fly", 0, -1, -1));
        }

        [Test]
        public void PlayStartsRestartsOrResumes()
        {
            MovieClipSkeleton c = Create(Plain("plain"));
            c.Play();
            Assert.AreEqual(0, c.animDataId);
            Assert.IsTrue(c.isPlaying);
            system.FrameUpdate(0.25f);
            c.Stop();
            int at = c.currentTimeMilSec;
            c.Play();
            Assert.AreEqual(at, c.currentTimeMilSec);
            c.Play();
            Assert.AreEqual(-1, c.currentTimeMilSec);
        }

        [Test]
        public void QueuesGrowBy64AndAreReused()
        {
            MovieClipLibrary library = Plain("plain");
            string[] names = new string[65];
            for (int i = 0; i < names.Length; i++)
                names[i] = "e" + i;
            library.skeletonData.armatures[0].anims[0].frameEvents = new[] { new AnimFrameData { position = 100, events = names } };
            MovieClipSkeleton c = Create(library);
            int seen = 0;
            c.FrameEvent += (s, n) => seen++;
            c.GotoAndPlay(0, 0, -1, 0);
            system.FrameUpdate(0.2f);
            Assert.AreEqual(65, seen);
            Assert.AreEqual(128, system.FrameQueueCapacity(0));
            system.FrameUpdate(0.9f);
            Assert.AreEqual(130, seen);
            Assert.AreEqual(128, system.FrameQueueCapacity(0));
        }

        [Test]
        public void OutsideTheUpdateEventsReachTheirHandlersAtOnce()
        {
            MovieClipSkeleton c = Create(Plain("plain"));
            int started = 0;
            c.Started += s => started++;
            c.GotoAndStop(0, -1, -1, 0, -1);
            Assert.AreEqual(1, started);
        }

        [Test]
        public void EventsOfASkeletonDeletedBeforeDeliveryAreSkipped()
        {
            MovieClipLibrary library = Plain("plain");
            MovieClipSkeleton first = Create(library), second = Create(library);
            int secondStarted = 0;
            first.Started += s => system.DeleteSkeleton(second.skeletonId);
            second.Started += s => secondStarted++;
            first.GotoAndPlay(0, 0, -1, 0);
            second.GotoAndPlay(0, 0, -1, 0);
            system.FrameUpdate(0.1f);
            Assert.AreEqual(0, secondStarted);
        }

        [Test]
        public void ANestedSkeletonAppearsWithItsPoseInTheFrameItIsShown()
        {
            MovieClipSkeleton hero = Create(HeroLibrary());
            Assert.AreEqual(1, hero.children.Count);
            ushort pet = hero.children[0];
            Assert.IsFalse(system.IsActive(pet));
            hero.GotoAndPlay(0, 0, -1, 0);
            system.FrameUpdate(0.1f);
            Assert.IsTrue(system.IsActive(pet));
            Assert.IsTrue(system.GetMovieClip(pet).enabled);
            // Three image quads: arm, head and the pet's body.
            Assert.AreEqual(12, system.GetVisual(hero.skeletonId).vertexCount);
            Assert.AreEqual("pet", hero.FindChildSkeleton("pet").skeletonName);
        }

        [Test]
        public void AFrameActionSwitchesTheAnimationAndRestartsNestedSkeletonsAfterThePhase()
        {
            NewSystem(2);
            MovieClipSkeleton hero = Create(HeroLibrary());
            ushort pet = hero.children[0];
            hero.GotoAndPlay(0, 0, -1, 0);
            for (int i = 0; i < 8; i++)
                system.FrameUpdate(0.1f);
            Assert.AreEqual(1, hero.animDataId, "walk switched to jump at 750 ms");
            Assert.AreEqual(1, system.GetMovieClip(pet).animDataId, "the pet follows by name");
        }
    }
}
