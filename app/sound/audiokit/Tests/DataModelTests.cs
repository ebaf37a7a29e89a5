using AudioKit;
using NUnit.Framework;
using VuzerAroved;

namespace AudioKitTests
{
    [TestFixture]
    public class DataModelTests : KitFixture
    {
        static AudioClip Clip() { return AudioClip.Create("c", 10, 1, 48000, false); }

        static AudioItem Weighted(params float[] weights)
        {
            AudioItem item = new AudioItem { Name = "weighted", subItems = new AudioSubItem[weights.Length] };
            for (int i = 0; i < weights.Length; ++i)
                item.subItems[i] = new AudioSubItem { Clip = weights[i] >= 0 ? Clip() : null, Probability = System.Math.Abs(weights[i]) };
            return item;
        }

        static float[] Summed(AudioItem item)
        {
            item._NormalizeSubItems();
            float[] summed = new float[item.subItems.Length];
            for (int i = 0; i < summed.Length; ++i)
                summed[i] = item.subItems[i]._SummedProbability;
            return summed;
        }

        [Test]
        public void WeightsNormaliseToCumulativeSharesOverValidSubItems()
        {
            CollectionAssert.AreEqual(new[] { 0.25f, 0.5f, 1.0f }, Summed(Weighted(1, 1, 2)));
            // A negative weight here marks a sub-item without clip: invalid, no share, -1 kept.
            CollectionAssert.AreEqual(new[] { 0.25f, -1.0f, 0.5f, 1.0f }, Summed(Weighted(1, -5, 1, 2)));
            AudioItem exclusive = Weighted(1, 1, 2);
            exclusive.subItems[1].Exclusive = true;
            CollectionAssert.AreEqual(new[] { 0f, 1.0f, 1.0f }, Summed(exclusive));
            CollectionAssert.AreEqual(new[] { -1.0f, -1.0f }, Summed(Weighted(0, 0)));
            AudioItem owned = Weighted(1, 1);
            owned._NormalizeSubItems();
            Assert.AreSame(owned, owned.subItems[1].item);
            Assert.AreEqual(1, owned.subItems[1]._subItemID);
        }

        [Test]
        public void NewItemsAndSubItemsHaveTheirDefaults()
        {
            AudioItem item = new AudioItem();
            Assert.AreEqual(AudioPickSubItemMode.RandomNotSameTwice, item.PickMode);
            Assert.AreEqual(0.1f, item.MinTimeBetweenPlays);
            Assert.AreEqual(0, item.MaxInstanceCount);
            Assert.AreEqual(1.0f, item.MinDistance);
            Assert.AreEqual(500.0f, item.MaxDistance);
            Assert.AreEqual(-1, item._lastChosen);
            Assert.AreEqual(-1.0, item._lastPlayedTime);
            Assert.IsTrue(item.DestroyOnLoad);
            AudioSubItem subItem = new AudioSubItem();
            Assert.AreEqual(1.0f, subItem.Probability);
            Assert.AreEqual(1.0f, subItem.Volume);
            Assert.AreEqual(-1.0f, subItem._SummedProbability);
            item.Loop = LoopMode.LoopSubitemAndSequence;
            item.Awake();
            Assert.AreEqual(LoopMode.LoopSequence, item.Loop);
        }

        [Test]
        public void ValidityFollowsTheSubItemsType()
        {
            Assert.IsFalse(AudioItem._IsValidSubItem(new AudioSubItem { SubItemType = AudioSubItemType.Item, ReferencedAudioID = "" }));
            Assert.IsTrue(AudioItem._IsValidSubItem(new AudioSubItem { SubItemType = AudioSubItemType.Item, ReferencedAudioID = "x" }));
            Assert.IsFalse(AudioItem._IsValidSubItem(new AudioSubItem()));
            Assert.IsFalse(AudioItem._IsValidSubItem(new AudioSubItem { SubItemType = (AudioSubItemType)7, Clip = Clip() }));
            StringAssert.EndsWith("x", new AudioSubItem { SubItemType = AudioSubItemType.Item, ReferencedAudioID = "x" }.ToString());
        }

        [Test]
        public void ParentsResolveInTheOwningControllerAndMultiplyTheVolume()
        {
            GameObject holder = Make("controller");
            holder.SetActive(false);
            AudioController owner = Add<AudioController>(holder);
            AudioCategory root = new AudioCategory(owner) { Name = "root", Volume = 0.5f };
            AudioCategory child = new AudioCategory(owner) { Name = "child", Volume = 0.8f };
            owner.Categories = new[] { root, child };
            child.parentCategory = root;
            Assert.AreEqual(0.4f, child.VolumeTotal, 1e-6f);
            Assert.IsTrue(AudioCategory._IsCategoryParentOf(child, root));
            Assert.IsFalse(AudioCategory._IsCategoryParentOf(root, child));

            AudioCategory orphan = new AudioCategory(owner) { Name = "orphan", Volume = 0.3f };
            orphan.parentCategory = new AudioCategory(owner) { Name = "elsewhere" };
            orphan.parentCategory = null;
            Assert.AreEqual(0.3f, orphan.VolumeTotal, 1e-6f, "an empty parent name ignores a cached parent");

            AudioCategory waiting = new AudioCategory(owner) { Name = "waiting" };
            waiting.parentCategory = new AudioCategory(null) { Name = "later" };
            AudioCategory cacheCleared = new AudioCategory(owner) { Name = "w2" };
            typeof(AudioCategory).GetField("_parentCategoryName", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).SetValue(cacheCleared, "later");
            Assert.IsNull(cacheCleared.parentCategory);
            AudioCategory later = new AudioCategory(owner) { Name = "later", Volume = 0.5f };
            owner.Categories = new[] { root, child, later };
            Assert.AreSame(later, cacheCleared.parentCategory, "the lookup is tried again");

            AudioCategory lost = new AudioCategory(null) { Name = "lost" };
            typeof(AudioCategory).GetField("_parentCategoryName", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).SetValue(lost, "root");
            string[] warnings = Logged(LogType.Warning, () => Assert.IsNull(lost.parentCategory));
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("lost", warnings[0]);
        }

        [Test]
        public void ParentsNamingEachOtherAreCutWithAWarningInsteadOfRecursingForEver()
        {
            GameObject holder = Make("controller");
            holder.SetActive(false);
            AudioController owner = Add<AudioController>(holder);
            AudioCategory a = new AudioCategory(owner) { Name = "a", Volume = 0.5f };
            AudioCategory b = new AudioCategory(owner) { Name = "b", Volume = 1f };
            owner.Categories = new[] { a, b };
            a.parentCategory = b;
            b.parentCategory = a;
            float total = 1;
            string[] warnings = Logged(LogType.Warning, () => total = a.VolumeTotal);
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("a", warnings[0]);
            Assert.Less(total, 1e-6f);
            Assert.IsFalse(AudioCategory._IsCategoryParentOf(a, new AudioCategory(owner) { Name = "c" }));
        }

        [Test]
        public void ADuplicateAudioIDKeepsTheFirstItemAndWarns()
        {
            AudioCategory holder = new AudioCategory(null) { Name = "holder" };
            AudioItem first = new AudioItem { Name = "same" };
            holder.AudioItems = new[] { first, null, new AudioItem { Name = "same" } };
            var dictionary = new System.Collections.Generic.Dictionary<string, AudioItem>();
            string[] warnings = Logged(LogType.Warning, () => holder._AnalyseAudioItems(dictionary));
            Assert.AreEqual(1, warnings.Length);
            StringAssert.Contains("same", warnings[0]);
            Assert.AreSame(first, dictionary["same"]);
            Assert.AreSame(holder, holder.AudioItems[2].category);
            Assert.AreEqual(2, holder._GetIndexOf(holder.AudioItems[2]));
            Assert.AreEqual(-1, holder._GetIndexOf(new AudioItem()));
        }
    }
}
