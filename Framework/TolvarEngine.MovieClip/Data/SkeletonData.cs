using System;
using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine.MovieClip
{
    // The authored definitions. Immutable while animations run.
    [Serializable]
    public class SkeletonData : ISerializationCallbackReceiver
    {
        public ArmatureData[] armatures = new ArmatureData[0];
        [NonSerialized] public Dictionary<string, byte> armatureIds = new Dictionary<string, byte>();
        public string[] lookupData;

        // Packs the armatures' tables too: their callbacks are not called for array elements.
        public void OnBeforeSerialize()
        {
            if (armatureIds == null)
                throw new InvalidOperationException("The armature name table is missing.");
            lookupData = new string[armatureIds.Count];
            int offset = 0;
            SkeletonUtilities.Pack(lookupData, armatureIds, ref offset);
            if (armatures != null)
                for (int i = 0; i < armatures.Length; i++)
                    armatures[i].Pack();
        }

        public void OnAfterDeserialize()
        {
            int index = 0;
            SkeletonUtilities.Unpack(lookupData, out armatureIds, ref index);
            lookupData = null;
            if (armatures != null)
                for (int i = 0; i < armatures.Length; i++)
                    armatures[i].Unpack();
        }
    }

    [Serializable]
    public struct ArmatureData
    {
        public AnimData[] anims;
        public BoneData[] bones;
        public SkinData[] skins;
        [NonSerialized] public Dictionary<string, byte> animIds;
        [NonSerialized] public Dictionary<string, byte> boneIds;
        [NonSerialized] public Dictionary<string, byte> skinIds;
        [NonSerialized] public Dictionary<string, byte> extraIds;
        public string[] lookupData;

        public void Pack()
        {
            if (animIds == null || boneIds == null || skinIds == null || extraIds == null)
                throw new InvalidOperationException("An armature name table is missing.");
            lookupData = new string[animIds.Count + boneIds.Count + skinIds.Count + extraIds.Count + 3];
            int offset = 0;
            SkeletonUtilities.Pack(lookupData, animIds, ref offset);
            lookupData[offset++] = "";
            SkeletonUtilities.Pack(lookupData, boneIds, ref offset);
            lookupData[offset++] = "";
            SkeletonUtilities.Pack(lookupData, skinIds, ref offset);
            lookupData[offset++] = "";
            SkeletonUtilities.Pack(lookupData, extraIds, ref offset);
        }

        public void Unpack()
        {
            int index = 0;
            SkeletonUtilities.Unpack(lookupData, out animIds, ref index);
            SkeletonUtilities.Unpack(lookupData, out boneIds, ref index);
            SkeletonUtilities.Unpack(lookupData, out skinIds, ref index);
            SkeletonUtilities.Unpack(lookupData, out extraIds, ref index);
            lookupData = null;
        }
    }

    [Serializable]
    public struct BoneData
    {
        public Transform2D origin;
        public byte parent;          // 255 = root
        public BoneDataFlag flags;

        public bool inheritRotation { get { return (flags & BoneDataFlag.InheritRotation) != 0; } }
        public bool inheritScale { get { return (flags & BoneDataFlag.InheritScale) != 0; } }
    }

    [Serializable]
    public struct SkinData
    {
        public SlotData[] slots;
        public SkinFlag flags;

        public bool common { get { return (flags & SkinFlag.Common) != 0; } }
        public bool feature { get { return (flags & SkinFlag.Feature) != 0; } }
    }

    [Serializable]
    public struct SlotData
    {
        public VisualData[] displays;
        public byte bone;
        public byte zOrder;
        public byte shaderVariant;
    }

    [Serializable]
    public struct VisualData
    {
        public Transform2D transform;
        public Vector2 pivot;
        public byte isImage;
        public ushort id;            // region index, or armature index of a nested skeleton
    }

    [Serializable]
    public struct TextureRegion
    {
        public float uMin;
        public float vMin;
        public float uMax;
        public float vMax;

        public TextureRegion(float uMin, float vMin, float uMax, float vMax)
        {
            this.uMin = uMin; this.vMin = vMin; this.uMax = uMax; this.vMax = vMax;
        }

        public float width { get { return uMax - uMin; } }
        public float height { get { return vMax - vMin; } }
    }

    [Serializable]
    public class MCTextureAtlas : ISerializationCallbackReceiver
    {
        public Texture texture;
        public TextureRegion[] regions = new TextureRegion[0];
        [NonSerialized] public Dictionary<string, ushort> regionIds;
        public string[] lookupData;

        public void OnBeforeSerialize()
        {
            if (regionIds == null)
                return;
            lookupData = new string[regionIds.Count];
            int offset = 0;
            SkeletonUtilities.Pack16(lookupData, regionIds, ref offset);
        }

        public void OnAfterDeserialize()
        {
            int index = 0;
            SkeletonUtilities.Unpack16(lookupData, out regionIds, ref index);
            lookupData = null;
        }
    }

    [Serializable]
    public struct AnimData
    {
        public TimeData[] timelines;
        public AnimFrameData[] frameEvents;
        public float fadeInTime;
        public float tweenEasing;    // NaN = each frame's own
        public float timeScale;
        public int duration;         // ms
        public byte playTimes;       // 0 = endless
        public AnimDataFlag flags;

        public bool autoTween { get { return (flags & AnimDataFlag.AutoTween) != 0; } }
    }

    [Serializable]
    public struct TimeData
    {
        public Vector2 pivot;
        public FrameData[] frames;
        public float offset;
        public float scale;
        public byte bone;
    }

    [Serializable]
    public struct FrameData
    {
        public Transform2D transform;
        public ColorTransform colorTransform;
        public Vector2 pivot;
        public Vector2 scaleOffset;
        public string action;
        public float tweenEasing;
        public float zOrder;
        public int position;
        public int duration;
        public sbyte displayIndex;
        public FrameDataFlag flags;

        public bool tweenScale { get { return (flags & FrameDataFlag.TweenScale) != 0; } }
        public bool visible { get { return (flags & FrameDataFlag.Visible) != 0; } }
        public bool hasColor { get { return (flags & FrameDataFlag.HasColor) != 0; } }
    }

    [Serializable]
    public struct AnimFrameData
    {
        public int position;
        public string[] events;
    }
}
