using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    // A library goes through the engine's script-field serializer as an asset field: the name
    // tables travel packed in lookupData and come back whole.
    [TestFixture]
    public class AssetRoundTripTests : SkeletonFixture
    {
        // JsonUtility takes plain objects only: the asset's one field, held the same way.
        [System.Serializable]
        public class Holder
        {
            public MovieClipLibrary library;
        }

        [Test]
        public void ALibraryReadBackEqualsItsSource()
        {
            MovieClipLibrary library = HeroLibrary();
            Holder asset = new Holder { library = library };
            string json = JsonUtility.ToJson(asset);
            Holder read = JsonUtility.FromJson<Holder>(json);
            MovieClipLibrary back = read.library;
            Assert.AreEqual("heroes", back.name);
            Assert.AreEqual(1, back.skeletonData.armatureIds["pet"]);
            ArmatureData hero = back.skeletonData.armatures[0];
            Assert.AreEqual(1, hero.animIds["jump"]);
            Assert.AreEqual(3, hero.boneIds["bone3"]);
            Assert.AreEqual(1, hero.skinIds["skin1"]);
            Assert.IsNull(back.skeletonData.lookupData);
            Assert.AreEqual(library.skeletonData.armatures[0].anims[0].timelines[1].frames[2].action, hero.anims[0].timelines[1].frames[2].action);
            Assert.AreEqual(JsonUtility.ToJson(asset), JsonUtility.ToJson(read));
        }
    }
}
