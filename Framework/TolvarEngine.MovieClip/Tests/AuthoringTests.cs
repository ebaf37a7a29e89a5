using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using TolvarEngine.MovieClip;
using TolvarEngineScreenManagerTests;
using TolvarTools;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    // The authoring component over an asset served by the screen suite's loader (each load a
    // frame later): its hand-over at run time, its name checks, and its preview outside play.
    [TestFixture]
    public class AuthoringTests : SkeletonFixture
    {
        static int served;
        PrefabLoader loader;
        MovieClipAsset heroes;
        RData heroesRef;
        readonly List<GameObject> authors = new List<GameObject>();

        [SetUp]
        public void ServeAsset()
        {
            foreach (Type type in new[] { typeof(PrefabLoader), typeof(MovieClip), typeof(RuntimeMovieClip), typeof(MovieClipSkeleton),
                                          typeof(MovieClipSystem), typeof(MovieClipAsset) })
                Engine.EnsureScriptAsset(type);
            loader = (PrefabLoader)Engine.AddScriptComponent(Keep(new GameObject("loader")), typeof(PrefabLoader));
            Data.RegisterDataLoader(loader);
            heroes = Keep(ScriptableObject.CreateInstance<MovieClipAsset>());
            heroes.library = HeroLibrary();
            // A GUID of its own per test: the instance cache outlives the test.
            string guid = "heroes-" + ++served;
            loader.Assets[guid] = heroes;
            heroesRef = new RData("Skeletons", guid, typeof(MovieClipAsset));
            heroesRef.RDataGUID = guid;
        }

        [TearDown]
        public void StopServing()
        {
            // Destroyed while still outside play, so their previews go with them.
            foreach (GameObject author in authors)
                if (author != null)
                    VuzerAroved.Object.DestroyImmediate(author);
            authors.Clear();
            ApplicationInfo.IsPlayingOverride = null;
            MovieClip.DestroyPreviewSystem();
            Data.UnRegisterDataLoader(loader);
            while (RDataDictionary.GetRDataInstance(heroesRef) != null)
                heroesRef.Dispose();
        }

        void Frames(Func<bool> until)
        {
            Assert.IsTrue(Engine.FramesUntil(until, () => { Engine.StepTimeFrames(1, 0.02); Engine.RunScriptFrames(1, 0.02f); }, 100));
        }

        void LoadAsset()
        {
            Assert.IsNotNull(heroesRef.Load());
            Frames(() => heroesRef.IsLoaded);
        }

        // The component is configured before its Awake runs: the object is made inactive first.
        MovieClip Author(Action<MovieClip> configure, bool activate = true)
        {
            GameObject gameObject = Engine.CreateGameObject("author");
            authors.Add(gameObject);
            Engine.ActivateGameObject(gameObject, false);
            MovieClip clip = (MovieClip)Engine.AddScriptComponent(gameObject, typeof(MovieClip));
            clip.asset = heroesRef;
            clip.skeletonName = "hero";
            clip.skinName = "skin0";
            clip.animationName = "walk";
            configure(clip);
            if (activate)
                Engine.ActivateGameObject(gameObject, true);
            return clip;
        }

        [Test]
        public void WithItsAssetLoadedTheComponentHandsOverWithinAwake()
        {
            LoadAsset();
            ushort shaderSet = system.InitShaders("Outlined", false);
            MovieClip clip = Author(c =>
            {
                c.skinName = "skin1";
                c.animationName = "jump";
                c.shaderName = "Outlined";
                c.timeScale = 3;
                c.flags = MovieClipFlag.overrideTimeScale | MovieClipFlag.updateWhenOffscreen | MovieClipFlag.flipY;
            });
            GameObject gameObject = clip.gameObject;
            RuntimeMovieClip runtime = gameObject.GetComponent<RuntimeMovieClip>();
            Assert.IsNotNull(runtime, "added in Awake");
            Assert.IsTrue(runtime.isCreated);
            Assert.AreEqual(0, runtime.skeletonDataId);
            Assert.AreEqual(1, runtime.skinDataId);
            Assert.AreEqual(1, runtime.animDataId);
            Assert.IsFalse(runtime.isPlaying, "not told to start: stopped at time 0");
            Assert.AreEqual(0, runtime.currentTimeMilSec);
            Assert.IsTrue(runtime.isTimeScaleLocked);
            Assert.AreEqual(3f, runtime.timeScale, 1e-6);
            Assert.IsTrue(runtime.updateWhenOffscreen);
            Assert.IsTrue(runtime.flipY);
            Assert.AreEqual(shaderSet, runtime.shaderId);
            Engine.RunScriptFrames(1, 0.02f);
            Assert.IsTrue(gameObject.GetComponent<MovieClip>() == null, "the authoring component removes itself");
            Assert.IsNotNull(RDataDictionary.GetRDataInstance(heroesRef), "a use it did not take is not given back");
        }

        // A scene's clips wake before the system's first frame: a clip naming a shader set then
        // registers it first, and the clips on the default set must still draw with the default.
        [Test]
        public void ASetNamedBeforeTheSystemStartsLeavesTheDefaultSetToTheOtherClips()
        {
            LoadAsset();
            VuzerAroved.Object.DestroyImmediate(system.gameObject);
            system = (MovieClipSystem)Engine.AddScriptComponent(Keep(Engine.CreateGameObject("unstarted")), typeof(MovieClipSystem));
            RuntimeMovieClip named = Author(c => c.shaderName = "Outlined").GetComponent<RuntimeMovieClip>();
            RuntimeMovieClip plain = Author(c => { }).GetComponent<RuntimeMovieClip>();
            system.Setup();
            system.FrameUpdate(0.02f);
            Assert.AreEqual(0, system.GetShaderId(MovieClipSystem.DefaultShaderSet));
            Assert.AreEqual(system.GetShaderId("Outlined"), named.shaderId);
            Assert.AreEqual(0, plain.shaderId);
            // The nested pet keeps a set of its own, so only the hero's own quads tell the set.
            string[] namedShaders = named.GetComponent<MeshRenderer>().sharedMaterials.Select(m => m.shader.name).ToArray();
            Assert.IsTrue(namedShaders.Any(n => n.StartsWith("MovieClip/Outlined/")), string.Join(", ", namedShaders));
            string[] plainShaders = plain.GetComponent<MeshRenderer>().sharedMaterials.Select(m => m.shader.name).ToArray();
            Assert.IsNotEmpty(plainShaders);
            foreach (string name in plainShaders)
                StringAssert.StartsWith("MovieClip/" + MovieClipSystem.DefaultShaderSet + "/", name);
        }

        [Test]
        public void AnUnloadedAssetIsLoadedFirstAndItsUseGivenBackAfterTheHandOver()
        {
            RuntimeMovieClip from = null;
            MovieClip clip = Author(c => { c.skinName = "skin1"; c.animationName = "jump"; c.flags = MovieClipFlag.startPlaying; });
            GameObject gameObject = clip.gameObject;
            RuntimeMovieClip runtime = gameObject.GetComponent<RuntimeMovieClip>();
            Assert.IsNotNull(runtime);
            runtime.initialized += c => from = (RuntimeMovieClip)c;
            Assert.IsFalse(runtime.isCreated, "waits for the load");
            Frames(() => gameObject.GetComponent<MovieClip>() == null);
            Assert.AreSame(runtime, from);
            Assert.AreEqual(new byte[] { 1, 1 }, new[] { runtime.skinDataId, runtime.animDataId }, "the names resolved once the asset came");
            Assert.IsTrue(runtime.isPlaying);
            Assert.IsFalse(runtime.isTimeScaleLocked);
            Assert.AreEqual(0, runtime.shaderId);
            Assert.IsNull(RDataDictionary.GetRDataInstance(heroesRef), "its own load's use went back with it");
        }

        [Test]
        public void WithoutAnAssetNothingIsMadeAndAWarningNamesTheObject()
        {
            MovieClip clip = null;
            string[] warnings = Logged(LogType.Warning, () => clip = Author(c => c.asset = new RData()));
            Assert.IsNull(clip.GetComponent<RuntimeMovieClip>());
            Assert.AreEqual(1, warnings.Count(w => w.Contains("author")), string.Join("\n", warnings));
        }

        // An object left inactive: its Awake never runs, so the test drives the name checks.
        MovieClip Resolved()
        {
            LoadAsset();
            MovieClip clip = Author(c => { c.skinName = "skin1"; c.animationName = "jump"; }, false);
            clip.UpdateDataId();
            Assert.AreEqual(new byte[] { 0, 1, 1 }, new[] { clip.skelId, clip.skinId, clip.animId });
            return clip;
        }

        static void AssertReset(MovieClip clip)
        {
            Assert.AreEqual(new byte[] { 0, 0, 0 }, new[] { clip.skelId, clip.skinId, clip.animId });
            Assert.AreEqual(new[] { "", "", "" }, new[] { clip.skeletonName, clip.skinName, clip.animationName });
        }

        [TestCase("villain", "skin0", "walk", "skeleton \"villain\"")]
        [TestCase("hero", "cape", "walk", "skin \"cape\"")]
        [TestCase("hero", "skin0", "fly", "animation \"fly\"")]
        public void AnUnknownNameIsReportedAndLeavesTheFirstOfEach(string skeleton, string skin, string animation, string named)
        {
            MovieClip clip = Resolved();
            clip.skeletonName = skeleton;
            clip.skinName = skin;
            clip.animationName = animation;
            string[] errors = Logged(LogType.Error, clip.UpdateDataId);
            Assert.AreEqual(1, errors.Length, string.Join("\n", errors));
            StringAssert.Contains(named, errors[0]);
            StringAssert.Contains("\"heroes\"", errors[0], "and the library");
            AssertReset(clip);
        }

        [TestCase("armature")]
        [TestCase("skin")]
        [TestCase("animation")]
        public void IdsTheLibraryNoLongerHasFallBackToTheFirst(string removed)
        {
            MovieClip clip = Resolved();
            clip.CheckIds();
            Assert.AreEqual(1, clip.animId, "ids in range stay");
            SkeletonData data = heroes.library.skeletonData;
            if (removed == "armature")
            {
                data.armatureIds.Clear();
            }
            else
            {
                ArmatureData hero = data.armatures[0];
                if (removed == "skin") hero.skinIds.Remove("skin1"); else hero.animIds.Remove("jump");
            }
            clip.CheckIds();
            AssertReset(clip);
        }

        // ---- outside play ----

        MovieClip Previewed(Action<MovieClip> configure)
        {
            // The preview's system is the scene's only one, as in an editor.
            VuzerAroved.Object.DestroyImmediate(system.gameObject);
            system = null;
            ApplicationInfo.IsPlayingOverride = false;
            MovieClip clip = Author(configure);
            Assert.IsNull(clip.GetComponent<RuntimeMovieClip>(), "nothing is handed over outside play");
            return clip;
        }

        [Test]
        public void OutsidePlayAPreviewIsDrawnAndRedrawnOnlyWhenSomethingChanged()
        {
            MovieClip clip = Previewed(c => { });
            Engine.RunScriptFrames(1, 0.02f);
            Assert.IsNotNull(clip.meshRenderer, "its update draws the preview");
            Assert.IsTrue(clip.Preview(0, true), "the preview plays");
            MovieClipSystem preview = MovieClip.PreviewSystem;
            Assert.AreSame(preview, MovieClipSystem.instance);
            Assert.AreEqual(0, preview.WorkerCount, "single-threaded");
            MeshRenderer renderer = clip.meshRenderer;
            Mesh mesh = renderer.GetComponent<MeshFilter>().sharedMesh;
            Assert.Greater(mesh.vertexCount, 0);
            Assert.AreEqual((HideFlags)61, renderer.gameObject.hideFlags);
            Assert.AreEqual(clip.transform.position, renderer.transform.position);

            Assert.IsFalse(clip.Preview(0.1f, false), "nothing changed: not redrawn");
            clip.transform.position = new Vector3(2, 1, 0);
            Assert.IsTrue(clip.Preview(0, false));
            Assert.AreEqual(new Vector3(2, 1, 0), renderer.transform.position);

            int skeletons = preview.numSkeletons;
            clip.animationName = "jump";
            clip.UpdateDataId();
            Assert.IsTrue(clip.Preview(0, false));
            Assert.AreEqual(1, preview.GetSkeletonAnimId(renderer.GetComponent<RuntimeMovieClip>().skeletonId));
            Assert.IsTrue(renderer != null && clip.meshRenderer == renderer, "a new skeleton keeps the preview renderer");
            Assert.AreEqual(skeletons, preview.numSkeletons, "the old skeleton is gone");

            clip.flipY = true;
            clip.Preview(0, false);
            Assert.AreEqual(-1f, Vector3.Dot(renderer.transform.forward, clip.transform.forward), 1e-5, "turned about its up axis");

            clip.enabled = false;
            Assert.IsFalse(renderer.gameObject.activeSelf, "hidden with the component");
            clip.enabled = true;
            Assert.IsTrue(renderer.gameObject.activeSelf);
        }

        [Test]
        public void OutsidePlayMaterialsAreOwnedByTheirQuadsAndGoWithThePreview()
        {
            MovieClip clip = Previewed(c => { });
            clip.Preview(0, true);
            MovieClipSystem preview = MovieClip.PreviewSystem;
            Material[] first = clip.meshRenderer.sharedMaterials;
            Assert.Greater(first.Length, 0);
            Assert.AreEqual(0, preview.MaterialCount, "none cached");
            foreach (Material m in first)
            {
                Assert.AreEqual((HideFlags)61, m.hideFlags);
                StringAssert.StartsWith(string.Format("MovieClip/{0}/", MovieClipSystem.DefaultShaderSet), m.shader.name,
                                        "the default set, whatever the skeleton's");
            }
            Mesh drawn = clip.meshRenderer.GetComponent<MeshFilter>().sharedMesh;
            Assert.AreEqual(drawn.vertexCount / 4, first.Distinct().Count(), "one material per quad");

            RuntimeMovieClip skeleton = clip.meshRenderer.GetComponent<RuntimeMovieClip>();
            preview.SetShaderId(skeleton.skeletonId, 3);
            clip.Preview(0, true);
            Material[] second = clip.meshRenderer.sharedMaterials;
            // The root's quads take new materials; the nested pet's quad, whose own set did not change, keeps its.
            Assert.AreEqual(2, first.Count(m => m == null), "replaced materials are destroyed at once");
            Assert.IsTrue(first.All(m => m == null || second.Contains(m)));
            Assert.IsTrue(second.All(m => m != null));

            GameObject previewObject = clip.meshRenderer.gameObject;
            Mesh mesh = clip.meshRenderer.GetComponent<MeshFilter>().sharedMesh;
            VuzerAroved.Object.DestroyImmediate(clip);
            Assert.IsTrue(previewObject == null && mesh == null, "the preview goes with the component");
            Assert.IsTrue(second.All(m => m == null));
        }
    }
}
