using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // One display alternative of a slot: an atlas image or a nested skeleton.
    public struct Visual
    {
        public Transform2D transform;
        public Vector2 pivot;
        public MCTextureAtlas atlas;
        public ushort childSkeleton;    // 0xFFFF for an image
        public ushort region;           // 0xFFFF marks a nested skeleton
        public ushort textureWidth;
        public ushort textureHeight;
    }

    // What a bone shows now, with everything the mesh builder reads.
    public struct Slot
    {
        public const ushort None = 0xFFFF;
        public const string OverflowMessage = "Arithmetic operation resulted in an overflow.";

        public ColorTransform color;
        public TextureRegion region;
        public Matrix3x2 matrix;
        public Vector2 pivot;
        public Visual[] visuals;
        public Texture texture;
        public short pixelWidth;
        public short pixelHeight;
        public ushort childSkeleton;
        public ushort vertexCount;      // 4 image, 0xFFFF nested skeleton not yet counted, 0 nothing
        public byte shaderVariant;
        public sbyte displayIndex;      // -1 = none
        public byte baseZOrder;
        public byte frameZOrder;
        public byte extraZOrder;

        public int zOrder { get { return baseZOrder + frameZOrder + extraZOrder; } }

        // A bone without a slot definition. It shows no nested skeleton: a zero id would name
        // skeleton 0, which a hidden bone would then disable.
        public static Slot Empty { get { return new Slot { displayIndex = -1, childSkeleton = None }; } }

        // The system creates nested skeletons; it is null only for slots without them.
        public static void Init(ref Slot slot, byte bone, ushort skeleton, SlotData data, MCTextureAtlas atlas,
                                MovieClipSystem system)
        {
            slot.childSkeleton = None;
            slot.baseZOrder = data.zOrder;
            slot.shaderVariant = data.shaderVariant;
            VisualData[] displays = data.displays ?? new VisualData[0];
            slot.visuals = new Visual[displays.Length];
            for (int i = 0; i < displays.Length; i++)
            {
                VisualData v = displays[i];
                slot.visuals[i].transform = v.transform;
                slot.visuals[i].pivot = v.pivot;
                if (v.isImage != 0)
                {
                    SetImage(ref slot.visuals[i], atlas, v.id);
                }
                else
                {
                    slot.visuals[i].region = None;
                    if (v.id > 255)
                        throw new OverflowException(OverflowMessage);
                    if (system == null)
                        throw new InvalidOperationException("A nested skeleton display needs the animation system.");
                    slot.visuals[i].childSkeleton = system.CreateNestedSkeleton(skeleton, bone, (byte)v.id);
                }
            }
            slot.displayIndex = -1;
        }

        static void SetImage(ref Visual visual, MCTextureAtlas atlas, ushort region)
        {
            Texture texture = atlas.texture;
            int width = texture != null ? texture.width : 0, height = texture != null ? texture.height : 0;
            if (width > 65535 || height > 65535)
                throw new OverflowException(OverflowMessage);
            visual.atlas = atlas;
            visual.textureWidth = (ushort)width;
            visual.textureHeight = (ushort)height;
            visual.region = region;
            visual.childSkeleton = None;
        }

        public static void ChangeDisplayIndex(ref Slot slot, ref SkeletonFlag flags, ref Transform2D boneDisplay,
                                              sbyte index, IMovieClipHost host)
        {
            if (index == slot.displayIndex)
                return;
            ushort previousCount = slot.vertexCount;
            sbyte previousIndex = slot.displayIndex;
            if (slot.displayIndex >= 0)
                ClearCurrentDisplay(ref slot, host);
            slot.displayIndex = index;
            if (index >= 0)
            {
                boneDisplay = slot.visuals[index].transform;
                slot.pivot = slot.visuals[index].pivot;
                InitCurrentDisplay(ref slot, host);
                if (previousIndex == -1)
                    flags |= SkeletonFlag.ReorderSlots;
            }
            if (slot.vertexCount != previousCount)
                flags |= SkeletonFlag.VerticesResized | SkeletonFlag.MaterialsChanged;
            flags |= SkeletonFlag.UVsChanged;
        }

        public static void InitCurrentDisplay(ref Slot slot, IMovieClipHost host)
        {
            Visual v = slot.visuals[slot.displayIndex];
            if (v.region == None)
            {
                slot.childSkeleton = v.childSkeleton;
                slot.vertexCount = None;
                if (host != null)
                    host.AddInternalEvent(v.childSkeleton, enableHandler);
                return;
            }
            slot.region = v.atlas.regions[v.region];
            slot.texture = v.atlas.texture;
            slot.pixelWidth = (short)(slot.region.width * v.textureWidth);
            slot.pixelHeight = (short)(slot.region.height * v.textureHeight);
            slot.childSkeleton = None;
            slot.vertexCount = 4;
        }

        public static void ClearCurrentDisplay(ref Slot slot, IMovieClipHost host)
        {
            slot.vertexCount = 0;
            if (slot.childSkeleton != None)
            {
                if (host != null)
                    host.AddInternalEvent(slot.childSkeleton, disableHandler);
                slot.childSkeleton = None;
            }
        }

        public static void ArriveAtFrame(ref Slot slot, ref SkeletonFlag flags, ref Transform2D boneDisplay,
                                         FrameData frame, IMovieClipHost host)
        {
            ChangeDisplayIndex(ref slot, ref flags, ref boneDisplay, frame.displayIndex, host);
            if (slot.displayIndex == -1)
                return;
            float z = frame.zOrder;
            if (float.IsNaN(z))
                return;
            if (z > 255)
                throw new OverflowException(OverflowMessage);
            byte zi = (byte)(int)z;
            if (zi != slot.frameZOrder)
            {
                slot.frameZOrder = zi;
                flags |= SkeletonFlag.ReorderSlots;
            }
        }

        public static void Customize(ref Slot slot, ref SkeletonFlag flags, ushort regionIndex, ushort newRegion,
                                     MCTextureAtlas atlas)
        {
            flags |= SkeletonFlag.UVsChanged;
            if (newRegion == None)
            {
                slot.childSkeleton = None;
                return;
            }
            int found = -1;
            for (int i = 0; i < slot.visuals.Length; i++)
                if (slot.visuals[i].region == regionIndex)
                    found = i;
            if (found < 0)
                throw new ArgumentException(string.Format("No display of the slot shows region {0}.", regionIndex));
            SetImage(ref slot.visuals[found], atlas, newRegion);
            if (found == slot.displayIndex)
            {
                if (slot.vertexCount != 4)
                    flags |= SkeletonFlag.VerticesResized | SkeletonFlag.MaterialsChanged;
                // Another atlas brings another texture: the quad needs its material.
                if (!ReferenceEquals(slot.texture, atlas.texture))
                    flags |= SkeletonFlag.MaterialsChanged;
                InitCurrentDisplay(ref slot, null);
            }
        }

        static readonly EventHandler enableHandler = Enable;
        static readonly EventHandler disableHandler = Disable;

        // Internal events, main thread: a nested skeleton shows its pose in the frame it appears.
        public static void Enable(MovieClipSkeleton component)
        {
            component.enabled = true;
            MovieClipSystem system = component.owner;
            if (system == null)
                return;
            system.EnableSkeleton(component.skeletonId);
            // Its bits were cleared at its root's last upload: count and write it afresh.
            system.SetSkeletonFlag(component.skeletonId, SkeletonFlag.Rebuild);
            system.UpdateAnimation(component.skeletonId);
            system.UpdateBones(component.skeletonId);
        }

        public static void Disable(MovieClipSkeleton component)
        {
            component.enabled = false;
            MovieClipSystem system = component.owner;
            if (system != null)
                system.DisableSkeleton(component.skeletonId);
        }

        public static void UpdateDisplayVisible(ref Slot slot) { }
    }

    // Orders one skeleton's slot indices by draw-order key. Never answers 0: equal keys keep
    // no particular order. One per thread, pointed at the slots being sorted.
    public sealed class SlotComparer : IComparer<ushort>
    {
        public Slot[] slots;

        public int Compare(ushort a, ushort b)
        {
            return slots[a].zOrder < slots[b].zOrder ? -1 : 1;
        }
    }
}
