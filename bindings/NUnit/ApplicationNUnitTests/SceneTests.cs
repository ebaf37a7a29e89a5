using System;
using System.Collections.Generic;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.SceneManagement;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

#pragma warning disable 618 // obsolete members are tested as they are

namespace DerudTests.ApplicationApi
{
    // The scene API over the runtime scene manager, with build settings made in code.
    [TestFixture]
    public class SceneTests
    {
        [SetUp]
        public void Build()
        {
            Engine.SetBuildScenes(new[] { "Assets/Scenes/First.scene", "Assets/Scenes/Second.scene" });
        }

        [Test]
        public void DefaultSceneIsInvalidAndEmpty()
        {
            Scene none = default(Scene);
            NAssert.IsFalse(none.IsValid());
            NAssert.IsTrue(none == new Scene());
            NAssert.IsTrue(none.Equals(new Scene()));
            NAssert.IsFalse(none.Equals(0));
            NAssert.AreEqual(0, none.GetHashCode());
            NAssert.AreEqual(-1, none.buildIndex);
            NAssert.IsNull(none.name);
            NAssert.IsNull(none.path);
            NAssert.IsFalse(none.isLoaded);
            NAssert.IsFalse(none.isDirty);
            NAssert.AreEqual(0, none.rootCount);
            NAssert.Throws<ArgumentException>(() => none.GetRootGameObjects());
            NAssert.Throws<NullReferenceException>(() => none.GetRootGameObjects(null));
        }

        [Test]
        public void SceneCountInBuildSettingsAndLevelCount()
        {
            NAssert.AreEqual(2, SceneManager.sceneCountInBuildSettings);
            NAssert.AreEqual(2, Application.levelCount);
            NAssert.AreEqual(1.0f, Application.GetStreamProgressForLevel(1));
            NAssert.AreEqual(0.0f, Application.GetStreamProgressForLevel(2));
            NAssert.IsTrue(Application.CanStreamedLevelBeLoaded("Second"));
            NAssert.IsFalse(Application.CanStreamedLevelBeLoaded("Third"));
        }

        [TestCase("Third", -1)]
        public void SceneNotInTheBuildGivesNullAndTheError(string name, int index)
        {
            AsyncOperation operation = null;
            string[] logged = LoggedMessages.During(() =>
            {
                operation = name != null ? SceneManager.LoadSceneAsync(name) : SceneManager.LoadSceneAsync(index);
            });
            NAssert.IsNull(operation);
            string shown = name ?? "";
            NAssert.AreEqual(new[] { "Scene '" + shown + "' (" + index + ") couldn't be loaded because it has not been added to the " +
                                     "build settings or the AssetBundle has not been loaded.\nTo add a scene to the build settings " +
                                     "use the menu File->Build Settings..." },
                             logged);
        }

        // An index past the build's scene list names no scene: nothing is loaded and nothing said.
        [TestCase(7)]
        [TestCase(-3)]
        public void AnIndexPastTheBuildGivesNullSilently(int index)
        {
            AsyncOperation operation = null;
            string[] logged = LoggedMessages.During(() => { operation = SceneManager.LoadSceneAsync(index); });
            NAssert.IsNull(operation);
            NAssert.AreEqual(new string[0], logged);
        }

        [TestCase(-1)]
        [TestCase(1000)]
        public void GetSceneAtOutOfRangeRaises(int index)
        {
            ArgumentOutOfRangeException raised = NAssert.Throws<ArgumentOutOfRangeException>(() => SceneManager.GetSceneAt(index));
            StringAssert.StartsWith("Scene index \"" + index + "\" is out of range.", raised.Message);
        }

        [Test]
        public void CreateSceneRefusesNullEmptyAndTakenNames()
        {
            NAssert.Throws<ArgumentNullException>(() => SceneManager.CreateScene(null));
            ArgumentException empty = NAssert.Throws<ArgumentException>(() => SceneManager.CreateScene(""));
            NAssert.AreEqual("The input scene name cannot be empty", empty.Message);
            // A second loaded scene, so that the first is not the last one (which cannot be unloaded).
            Scene keeper = SceneManager.GetSceneByName("kept loaded");
            if (!keeper.IsValid())
                keeper = SceneManager.CreateScene("kept loaded");
            Scene made = SceneManager.CreateScene("made in code");
            NAssert.IsTrue(made.IsValid());
            NAssert.IsTrue(made.isLoaded);
            NAssert.AreEqual("made in code", made.name);
            NAssert.AreEqual(-1, made.buildIndex);
            NAssert.AreEqual(made, SceneManager.GetSceneByName("made in code"));
            NAssert.AreEqual(0, made.GetRootGameObjects().Length);
            ArgumentException taken = NAssert.Throws<ArgumentException>(() => SceneManager.CreateScene("made in code"));
            NAssert.AreEqual("Scene with name \"made in code\" already exists", taken.Message);
            NAssert.IsTrue(SceneManager.UnloadScene("made in code"));
            NAssert.IsFalse(made.IsValid());
            NAssert.IsNull(made.name);
            NAssert.IsTrue(keeper.IsValid());
        }

        [Test]
        public void RootGameObjectsOfALoadedSceneFillTheList()
        {
            Scene scene = SceneManager.GetSceneByName("roots");
            if (!scene.IsValid())
                scene = SceneManager.CreateScene("roots");
            GameObject a = Engine.CreateGameObject("root a");
            GameObject b = Engine.CreateGameObject("root b");
            try
            {
                SceneManager.MoveGameObjectToScene(a, scene);
                SceneManager.MoveGameObjectToScene(b, scene);
                NAssert.AreEqual(2, scene.rootCount);
                // A list shorter than the roots, with stale entries: grown and replaced.
                List<GameObject> list = new List<GameObject> { b };
                list.Capacity = 1;
                scene.GetRootGameObjects(list);
                NAssert.AreEqual(new[] { a, b }, list.ToArray());
                NAssert.AreEqual(new[] { a, b }, scene.GetRootGameObjects());
                b.transform.SetParent(a.transform, false);
                ArgumentException notRoot = NAssert.Throws<ArgumentException>(() => SceneManager.MoveGameObjectToScene(b, scene));
                NAssert.AreEqual("Gameobject is not a root in a scene", notRoot.Message);
                NAssert.AreEqual(new[] { a }, scene.GetRootGameObjects());
                SceneManager.MergeScenes(scene, scene);
                NAssert.AreEqual(1, scene.rootCount);
            }
            finally
            {
                Object.DestroyImmediate(a);
            }
        }

        [Test]
        public void SetActiveSceneOfAnInvalidSceneRaises()
        {
            ArgumentException raised = NAssert.Throws<ArgumentException>(() => SceneManager.SetActiveScene(default(Scene)));
            NAssert.AreEqual("SceneManager.SetActiveScene failed; invalid scene", raised.Message);
        }

        [Test]
        public void MergeAndMoveCheckTheirScenes()
        {
            ArgumentException merge = NAssert.Throws<ArgumentException>(() => SceneManager.MergeScenes(default(Scene), default(Scene)));
            NAssert.AreEqual("DestinationScene is invalid", merge.Message);
            GameObject go = Engine.CreateGameObject("mover");
            try
            {
                ArgumentException move = NAssert.Throws<ArgumentException>(() => SceneManager.MoveGameObjectToScene(go, default(Scene)));
                NAssert.AreEqual("Destination scene is not valid", move.Message);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void UnloadOfUnknownScenesIsFalse()
        {
            NAssert.IsFalse(SceneManager.UnloadScene("no such scene"));
            NAssert.IsFalse(SceneManager.UnloadScene(42));
        }

        [Test]
        public void GetAllScenesHasSceneCountEntries()
        {
            NAssert.AreEqual(SceneManager.sceneCount, SceneManager.GetAllScenes().Length);
        }

        // Loads the build scene of that name and pumps the loading until the operation is done.
        // The scene files are absent here: the load ends with its error (logged, swallowed), the
        // switch of scenes happens all the same.
        static void LoadAndWait(string name, LoadSceneMode mode)
        {
            AsyncOperation operation = null;
            Engine.LoggedDuring(() =>
            {
                operation = SceneManager.LoadSceneAsync(name, mode);
                NAssert.IsNotNull(operation);
                var clock = System.Diagnostics.Stopwatch.StartNew();
                while (!operation.isDone && clock.Elapsed.TotalSeconds < 60)  // a hang guard only
                {
                    Engine.PumpBundleLoads();
                    System.Threading.Thread.Sleep(1);
                }
            });
            NAssert.IsTrue(operation.isDone, "the load of " + name + " ended");
        }

        // A game object is in the scene of its root: moved there, parented below it, and across
        // an additive load, which opens another scene beside it. Kept across loads, it is in no
        // scene, and stays so through a single load that closes every other scene.
        [Test]
        public void GameObjectSceneFollowsItsRootAcrossLoads()
        {
            Scene held = SceneManager.CreateScene("held for GameObject.scene");
            GameObject root = Engine.CreateGameObject("scene root");
            GameObject child = Engine.CreateGameObject("scene child");
            GameObject kept = Engine.CreateGameObject("kept across loads");
            try
            {
                SceneManager.MoveGameObjectToScene(root, held);
                child.transform.SetParent(root.transform, false);
                NAssert.AreEqual(held, root.scene);
                NAssert.AreEqual(held, child.scene, "a child is in its root's scene");

                LoadAndWait("Second", LoadSceneMode.Additive);
                Scene second = SceneManager.GetSceneByName("Second");
                NAssert.IsTrue(second.IsValid());
                NAssert.AreNotEqual(held, second);
                NAssert.AreEqual(held, root.scene, "an additive load leaves the object where it was");
                NAssert.AreEqual(held, child.scene);
                SceneManager.MoveGameObjectToScene(kept, second);
                NAssert.AreEqual(second, kept.scene);

                child.transform.SetParent(kept.transform, false);
                NAssert.AreEqual(second, child.scene, "moved with its new root");
                Engine.RouteDontDestroyOnLoadToScenes(true);
                Object.DontDestroyOnLoad(kept);
                NAssert.IsFalse(kept.scene.IsValid(), "kept across loads: in no scene");
                NAssert.AreEqual(default(Scene), kept.scene);
                NAssert.AreEqual(default(Scene), child.scene);

                LoadAndWait("First", LoadSceneMode.Single);
                NAssert.IsTrue(root == null, "the single load closed the held scene with its objects");
                NAssert.IsFalse(held.IsValid());
                NAssert.IsTrue(kept != null && child != null, "the kept object survives the single load");
                NAssert.AreEqual(default(Scene), kept.scene);
                NAssert.AreEqual(default(Scene), child.scene);
                NAssert.Throws<NullReferenceException>(() => { Scene gone = root.scene; });
            }
            finally
            {
                Engine.RouteDontDestroyOnLoadToScenes(false);
                foreach (GameObject gameObject in new[] { root, kept })
                {
                    if (gameObject != null)
                        Object.DestroyImmediate(gameObject);
                }
            }
        }

        // Only mode 1 is additive: any other value loads as Single, which destroys what the open
        // scenes hold and closes them.
        [TestCase(1, true)]
        [TestCase(0, false)]
        [TestCase(2, false)]
        public void OnlyModeOneLoadsAdditively(int mode, bool additive)
        {
            Scene held = SceneManager.CreateScene("held by mode " + mode);
            GameObject holder = Engine.CreateGameObject("holder");
            SceneManager.MoveGameObjectToScene(holder, held);
            LoadAndWait("Second", (LoadSceneMode)mode);
            try
            {
                NAssert.AreEqual(additive, holder != null, "the held object");
                NAssert.AreEqual(additive, held.IsValid(), "the held scene");
                NAssert.IsTrue(SceneManager.GetSceneByName("Second").IsValid(), "the loaded scene");
                if (!additive)
                    NAssert.AreEqual(1, SceneManager.sceneCount, "only the loaded scene is open");
            }
            finally
            {
                if (holder != null)
                    Object.DestroyImmediate(holder);
                if (held.IsValid())
                    SceneManager.UnloadScene(held.name);
            }
        }
    }
}
