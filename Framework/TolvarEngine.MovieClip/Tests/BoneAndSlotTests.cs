using NUnit.Framework;
using TolvarEngine.MovieClip;
using VuzerAroved;

namespace TolvarEngineMovieClipTests
{
    [TestFixture]
    public class BoneAndSlotTests
    {
        const float HalfPi = 1.5707964f;

        // Parent at (100, 0) rotated by pi/2 and scaled 2; child at (10, 0) with skew 0.1.
        static Bone[] Pose(BoneDataFlag childFlags, out BoneFlag[] flags)
        {
            BoneData parent = new BoneData { origin = new Transform2D(100, 0, HalfPi, HalfPi, 2, 2), parent = 255 };
            BoneData child = new BoneData { origin = new Transform2D(10, 0, 0.1f, 0.1f, 1, 1), parent = 0, flags = childFlags };
            Bone[] bones = new Bone[2];
            flags = new BoneFlag[2];
            Joint[] joints = new Joint[2];
            Slot[] slots = new Slot[2];
            Bone.Init(ref bones[0], parent, ref flags[0]);
            Bone.Init(ref bones[1], child, ref flags[1]);
            for (int i = 0; i < 2; i++)
            {
                Joint.Init(ref joints[i], 0, (byte)i);
                Bone.Update(ref bones[i], bones, ref joints[i], ref slots[i], flags[i]);
            }
            return bones;
        }

        [TestCase(BoneDataFlag.InheritRotation | BoneDataFlag.InheritScale, 100f, 20f, 0.1f + HalfPi, 2f)]
        [TestCase(BoneDataFlag.InheritRotation, 100f, 10f, 0.1f + HalfPi, 1f)]
        [TestCase(BoneDataFlag.InheritScale, 120f, 0f, 0.1f, 2f)]
        [TestCase(BoneDataFlag.None, 110f, 0f, 0.1f, 1f)]
        public void ChildOfARotatedParentFollowsWhatItInherits(BoneDataFlag flags, float x, float y, float skew, float scale)
        {
            BoneFlag[] boneFlags;
            Bone[] bones = Pose(flags, out boneFlags);
            Assert.AreEqual(x, bones[1].global.x, 1e-3);
            Assert.AreEqual(y, bones[1].global.y, 1e-3);
            Assert.AreEqual(skew, bones[1].global.skewX, 1e-5);
            Assert.AreEqual(skew, bones[1].global.skewY, 1e-5);
            Assert.AreEqual(scale, bones[1].global.scaleX, 1e-5);
            Assert.AreEqual((BoneFlag)(byte)flags, boneFlags[1]);
        }

        [Test]
        public void ARootWithANeutralJointSitsAtItsOrigin()
        {
            BoneFlag[] flags;
            Bone[] bones = Pose(BoneDataFlag.None, out flags);
            Assert.AreEqual(new Transform2D(100, 0, HalfPi, HalfPi, 2, 2).ToString(), bones[0].global.ToString());
        }

        [Test]
        public void AnUnrotatedParentUsesItsStoredMatrixEvenForAChildInheritingNothing()
        {
            Bone parent = new Bone { global = new Transform2D(5, 6, 0, 0, 1, 1) };
            parent.globalMatrix = new Matrix3x2 { a = 9 };   // a marker: only the stored matrix has it
            Transform2D t;
            Matrix3x2 m;
            Bone.CalculateParentTransform(false, false, ref parent, out t, out m);
            Assert.AreEqual(9, m.a);
            parent.global.skewX = 0.5f;
            Bone.CalculateParentTransform(false, false, ref parent, out t, out m);
            Assert.AreEqual(1, m.a);
            Assert.AreEqual(0, t.skewX);
        }

        static Slot MakeSlot(out MCTextureAtlas atlas)
        {
            atlas = new MCTextureAtlas { regions = new[] { new TextureRegion(0, 0, 0.25f, 0.5f), new TextureRegion(0.5f, 0.5f, 1, 1) } };
            SlotData data = new SlotData
            {
                zOrder = 2,
                shaderVariant = 3,
                displays = new[]
                {
                    new VisualData { isImage = 1, id = 0, transform = new Transform2D(1, 2, 0, 0, 1, 1), pivot = new Vector2(4, 5) },
                    new VisualData { isImage = 1, id = 1, transform = Transform2D.identity },
                },
            };
            Slot slot = new Slot();
            Slot.Init(ref slot, 0, 0, data, atlas, null);
            // The atlas has no texture in these tests: give the displays a size by hand.
            for (int i = 0; i < slot.visuals.Length; i++)
            {
                slot.visuals[i].textureWidth = 1024;
                slot.visuals[i].textureHeight = 512;
            }
            return slot;
        }

        [TestCase(-1, 0, SkeletonFlag.ReorderSlots | SkeletonFlag.UVsChanged | SkeletonFlag.VerticesResized | SkeletonFlag.MaterialsChanged)]
        [TestCase(0, 1, SkeletonFlag.UVsChanged)]
        [TestCase(0, 0, SkeletonFlag.None)]
        [TestCase(0, -1, SkeletonFlag.UVsChanged | SkeletonFlag.VerticesResized | SkeletonFlag.MaterialsChanged)]
        public void ChangingTheDisplaySetsItsFlags(int from, int to, SkeletonFlag expected)
        {
            MCTextureAtlas atlas;
            Slot slot = MakeSlot(out atlas);
            Transform2D display = new Transform2D();
            SkeletonFlag flags = 0;
            Slot.ChangeDisplayIndex(ref slot, ref flags, ref display, (sbyte)from, null);
            flags = 0;
            Slot.ChangeDisplayIndex(ref slot, ref flags, ref display, (sbyte)to, null);
            Assert.AreEqual(expected, flags);
        }

        [Test]
        public void AnImageDisplayTakesItsRegionSizeAndPlacement()
        {
            MCTextureAtlas atlas;
            Slot slot = MakeSlot(out atlas);
            Transform2D display = new Transform2D();
            SkeletonFlag flags = 0;
            Slot.ChangeDisplayIndex(ref slot, ref flags, ref display, 0, null);
            Assert.AreEqual(256, slot.pixelWidth);
            Assert.AreEqual(256, slot.pixelHeight);
            Assert.AreEqual(4, slot.vertexCount);
            Assert.AreEqual(1f, display.x);
            Assert.AreEqual(new Vector2(4, 5), slot.pivot);
        }

        [Test]
        public void FrameDrawOrderIsTruncatedAndNaNIgnored()
        {
            MCTextureAtlas atlas;
            Slot slot = MakeSlot(out atlas);
            Transform2D display = new Transform2D();
            SkeletonFlag flags = 0;
            Slot.ArriveAtFrame(ref slot, ref flags, ref display, new FrameData { displayIndex = 0, zOrder = 3.9f }, null);
            Assert.AreEqual(3, slot.frameZOrder);
            Assert.AreEqual(5, slot.zOrder);
            flags = 0;
            Slot.ArriveAtFrame(ref slot, ref flags, ref display, new FrameData { displayIndex = 0, zOrder = float.NaN }, null);
            Assert.AreEqual(3, slot.frameZOrder);
            Assert.AreEqual(SkeletonFlag.None, flags);
            Assert.Throws<System.OverflowException>(() =>
                Slot.ArriveAtFrame(ref slot, ref flags, ref display, new FrameData { displayIndex = 0, zOrder = 256 }, null));
        }

        [Test]
        public void EqualKeysCompareAsOneBothWays()
        {
            SlotComparer comparer = new SlotComparer { slots = new[] { new Slot { baseZOrder = 1 }, new Slot { baseZOrder = 1 }, new Slot() } };
            Assert.AreEqual(1, comparer.Compare(0, 1));
            Assert.AreEqual(1, comparer.Compare(1, 0));
            Assert.AreEqual(-1, comparer.Compare(2, 0));
        }

        [Test]
        public void CustomizeReplacesTheLastDisplayOfARegion()
        {
            MCTextureAtlas atlas;
            Slot slot = MakeSlot(out atlas);
            SkeletonFlag flags = 0;
            Assert.That(() => Slot.Customize(ref slot, ref flags, 7, 0, atlas), Throws.ArgumentException.With.Message.Contains("7"));
            Slot.Customize(ref slot, ref flags, 1, 0, atlas);
            Assert.AreEqual(0, slot.visuals[1].region);
            Assert.AreEqual(SkeletonFlag.UVsChanged, flags);
        }
    }
}
