using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine.MovieClip;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class NameTableTests
    {
        static Dictionary<string, byte> Table(params string[] names)
        {
            Dictionary<string, byte> table = new Dictionary<string, byte>();
            for (int i = 0; i < names.Length; i++)
                table[names[i]] = (byte)i;
            return table;
        }

        [Test]
        public void FourTablesPackIntoBlocksAndComeBack()
        {
            ArmatureData armature = new ArmatureData
            {
                animIds = Table("idle", "walk"),
                boneIds = Table(),
                skinIds = Table("default"),
                extraIds = Table("a", "b", "c"),
            };
            armature.Pack();
            CollectionAssert.AreEqual(new[] { "idle", "walk", "", "", "default", "", "a", "b", "c" }, armature.lookupData);
            armature.Unpack();
            Assert.IsNull(armature.lookupData);
            CollectionAssert.AreEquivalent(Table("idle", "walk"), armature.animIds);
            Assert.AreEqual(0, armature.boneIds.Count);
            CollectionAssert.AreEquivalent(Table("default"), armature.skinIds);
            CollectionAssert.AreEquivalent(Table("a", "b", "c"), armature.extraIds);
        }

        [Test]
        public void UnpackStopsAtTheFirstEmptyEntryAndGivesDuplicatesTheirLastIndex()
        {
            string[] packed = { "x", "y", "x", "z", "", "next" };
            int index = 0;
            Dictionary<string, byte> table;
            SkeletonUtilities.Unpack(packed, out table, ref index);
            Assert.AreEqual(5, index);
            Assert.AreEqual(3, table.Count);
            Assert.AreEqual(2, table["x"]);
            Assert.AreEqual(1, table["y"]);
            Assert.AreEqual(3, table["z"]);
            SkeletonUtilities.Unpack(packed, out table, ref index);
            Assert.AreEqual(0, table["next"]);
        }

        [Test]
        public void ABlockOfMoreThan256NamesWrapsTheCounter()
        {
            string[] packed = new string[258];
            for (int i = 0; i < packed.Length; i++)
                packed[i] = "n" + i;
            int index = 0;
            Dictionary<string, byte> table;
            SkeletonUtilities.Unpack(packed, out table, ref index);
            Assert.AreEqual(0, table["n256"]);
            Assert.AreEqual(1, table["n257"]);
            Dictionary<string, ushort> wide;
            index = 0;
            SkeletonUtilities.Unpack16(packed, out wide, ref index);
            Assert.AreEqual(257, wide["n257"]);
        }

        [Test]
        public void PackFailsOnIndicesBeyondTheArrayAndOnMissingTables()
        {
            int offset = 0;
            Assert.Throws<System.IndexOutOfRangeException>(
                () => SkeletonUtilities.Pack(new string[1], new Dictionary<string, byte> { { "a", 3 } }, ref offset));
            ArmatureData missing = new ArmatureData { animIds = Table() };
            Assert.Throws<System.InvalidOperationException>(() => missing.Pack());
            Assert.Throws<System.ArgumentNullException>(() =>
            {
                int start = 0;
                Dictionary<string, byte> table;
                SkeletonUtilities.Unpack(null, out table, ref start);
            });
        }

        [Test]
        public void SkeletonDataAndAtlasRoundTripTheirTables()
        {
            SkeletonData data = new SkeletonData { armatureIds = Table("hero", "pet") };
            data.armatures = new[] { new ArmatureData { animIds = Table("a"), boneIds = Table("root"), skinIds = Table("s"), extraIds = Table() } };
            data.OnBeforeSerialize();
            CollectionAssert.AreEqual(new[] { "hero", "pet" }, data.lookupData);
            data.armatureIds = null;
            data.armatures[0].animIds = null;
            data.OnAfterDeserialize();
            Assert.AreEqual(1, data.armatureIds["pet"]);
            Assert.AreEqual(0, data.armatures[0].boneIds["root"]);

            MCTextureAtlas atlas = new MCTextureAtlas { lookupData = new string[0] };
            atlas.OnBeforeSerialize();
            Assert.AreEqual(0, atlas.lookupData.Length);
            atlas.OnAfterDeserialize();
            Assert.AreEqual(0, atlas.regionIds.Count);
            atlas.regionIds = new Dictionary<string, ushort> { { "eye", 1 }, { "arm", 0 } };
            atlas.OnBeforeSerialize();
            CollectionAssert.AreEqual(new[] { "arm", "eye" }, atlas.lookupData);
        }
    }
}
