using System;

namespace TolvarEngine.MovieClip
{
    [Flags]
    public enum BoneFlag : ushort
    {
        None = 0,
        InheritRotation = 0x0001,
        InheritScale = 0x0002,
        Finished = 0x0004,
        TweenColor = 0x0008,
        TweenTransform = 0x0010,
        HasColor = 0x0020,
        AutoTween = 0x0040,
        ColorChanged = 0x0080,
        Hidden = 0x0200,
        Disabled = 0x0400,
    }

    [Flags]
    public enum SkeletonFlag : ushort
    {
        None = 0,
        Completed = 0x0002,
        Playing = 0x0004,
        FadingIn = 0x0008,
        AutoTween = 0x0010,
        TimeScaleLocked = 0x0020,
        VerticesResized = 0x0040,
        UVsChanged = 0x0080,
        ColorsChanged = 0x0100,
        MaterialsChanged = 0x0200,
        ReorderSlots = 0x0400,
        UsesColors = 0x0800,

        // What a new skeleton and a skin change start with: rebuild everything.
        Rebuild = VerticesResized | UVsChanged | ColorsChanged | MaterialsChanged,
        MeshBits = Rebuild | UsesColors,
    }

    [Flags]
    public enum BoneDataFlag : byte { None = 0, InheritRotation = 0x01, InheritScale = 0x02 }

    [Flags]
    public enum SkinFlag : byte { None = 0, Common = 0x01, Feature = 0x02 }

    [Flags]
    public enum AnimDataFlag : byte { None = 0, AutoTween = 0x01 }

    [Flags]
    public enum FrameDataFlag : byte { None = 0, TweenScale = 0x01, Visible = 0x02, HasColor = 0x04 }
}
