using System.Collections;
using System.Collections.Generic;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AudioKitTests
{
    // Serves clips by GUID one frame after they are asked for (at once when asked for
    // synchronously), counting the requests.
    public class ClipLoader : RezuZarozuzer, IDataLoader
    {
        public static readonly Dictionary<string, VuzerAroved.Object> Assets = new Dictionary<string, VuzerAroved.Object>();
        public static int Requests;
        public RezuZarozuzer GetInstance() { return this; }
        public IEnumerator LoadResources(RData rdata)
        {
            ++Requests;
            yield return null;
            VuzerAroved.Object asset;
            if (Assets.TryGetValue(rdata.GUID, out asset))
                yield return asset;
        }
        public IEnumerator LoadLevel(RData rdata) { yield return null; }
        public VuzerAroved.Object GetResources(RData rdata)
        {
            ++Requests;
            VuzerAroved.Object asset;
            return Assets.TryGetValue(rdata.GUID, out asset) ? asset : null;
        }
        public bool IsAvailable(RData rdata, out string message) { message = null; return true; }
    }

    [TestFixture]
    public class ReferenceTests : AudioKitFixture
    {
        ClipLoader loader;

        [SetUp]
        public void RegisterLoader()
        {
            loader = Add<ClipLoader>(Make("clip loader"));
            Data.RegisterDataLoader(loader);
        }

        [TearDown]
        public void UnregisterLoader()
        {
            Data.UnRegisterDataLoader(loader);
            ClipLoader.Assets.Clear();
            ClipLoader.Requests = 0;
        }

        AudioItem ReferencedItem(string id, string guid, AudioClip clip)
        {
            if (clip != null)
                ClipLoader.Assets[guid] = clip;
            RData reference = new RData("Clips", guid, typeof(AudioClip));
            reference.RDataGUID = guid;
            AudioItem item = new AudioItem { Name = id, subItems = new[] { new AudioSubItem { ClipRData = reference } } };
            AudioController.AddToCategory(category, item);
            return item;
        }

        void LoadAll()
        {
            controller.LoadAllAudioClipRDatas();
            Step(5);
        }

        [Test]
        public void AReferencedClipIsLoadedIntoItsSubItemAndPlays()
        {
            AudioItem item = ReferencedItem("far", "far-clip", ConstantClip("far", 1, 0.1f));
            item.MinTimeBetweenPlays = 0;
            LoadAll();
            Assert.IsNotNull(item.subItems[0].Clip);
            AudioObject played = PlayHere("far", 1);
            Assert.IsNotNull(played);
            played.Stop(0);
            Step(1);
            controller._InvalidateCategories();
            Assert.IsNotNull(PlayHere("far", 1), "the loaded reference serves the next play too");
        }

        // A play does not load a reference itself: before anyone loaded it the play gives
        // nothing and asks the loader for nothing; once a load has finished, the play takes the
        // loaded clip.
        [Test]
        public void AReferencedClipPlaysOnlyOnceItsReferenceHasBeenLoaded()
        {
            AudioItem item = ReferencedItem("later", "later-clip", ConstantClip("later", 1, 0.1f));
            item.MinTimeBetweenPlays = 0;
            Assert.IsNull(PlayHere("later", 1));
            Assert.AreEqual(0, ClipLoader.Requests, "the play loaded the clip");
            Assert.IsTrue(item.subItems[0].Clip == null);

            RData reference = item.subItems[0].ClipRData;
            Assert.IsNotNull(reference.Load());
            for (int frame = 0; frame < 10 && !reference.IsLoaded; ++frame)
                Step(1);
            try
            {
                Assert.IsTrue(reference.IsLoaded);
                AudioObject played = PlayHere("later", 1);
                Assert.IsNotNull(played);
                Assert.AreEqual("later", played.primaryAudioSource.clip.name);
                Assert.AreEqual(1, ClipLoader.Requests, "only the load asked for the clip");
            }
            finally
            {
                reference.Dispose();
            }
        }

        [Test]
        public void AReferenceThatCannotBeLoadedLeavesTheSubItemWithoutClip()
        {
            AudioItem item = ReferencedItem("missing", "missing-clip", null);
            LoadAll();
            Assert.IsTrue(item.subItems[0].Clip == null);
            Assert.IsNull(PlayHere("missing", 1));
        }

        [Test]
        public void LoadingClipsThatAreThereFinishesAtOnce()
        {
            Item("here", ConstantClip("here", 1, 0.1f));
            IEnumerator loading = controller.LoadAllAudioClipRDatas_Internal();
            Assert.IsFalse(loading.MoveNext());
        }

        [Test]
        public void AnItemsDistancesHoldWhilePlayingAndAreGivenBackAtTheReturn()
        {
            AudioItem item = Item("near", ConstantClip("near", 0.1f, 0.1f));
            item.OverrideDistances = true;
            item.MinDistance = 3;
            item.MaxDistance = 30;
            prefab.GetComponent<AudioSource>().maxDistance = 200;
            Assert.AreEqual(30f, AudioController.GetAudioItemMaxDistance("near"));
            item.OverrideDistances = false;
            Assert.AreEqual(200f, AudioController.GetAudioItemMaxDistance("near"));
            item.OverrideDistances = true;
            AudioObject played = PlayHere("near", 1);
            Assert.AreEqual(30f, played.primaryAudioSource.maxDistance);
            Step(20);
            Assert.IsTrue(played.GetComponent<PoolableObject>().IsDeactivated());
            Assert.AreEqual(200f, played.primaryAudioSource.maxDistance);
            Assert.AreEqual(3f, item.MinDistance);
        }

        [Test]
        public void DetachedAudiosKeepPlayingWhenTheirParentGoes()
        {
            Item("attached", ConstantClip("attached", 1, 0.1f));
            GameObject parent = Make("parent");
            AudioObject played = AudioController.Play("attached", parent.transform);
            Assert.AreSame(parent.transform, played.transform.parent);
            AudioController.DetachAllAudios(parent);
            Assert.IsNull(played.transform.parent);
            VuzerAroved.Object.DestroyImmediate(parent);
            Step(1);
            Assert.IsTrue(played.IsPlaying());
        }
    }
}
