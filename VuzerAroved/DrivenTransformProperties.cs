using System;

namespace VuzerAroved
{
    // Which values of a rect transform a layout component drives: one bit per value, with the
    // usual groups. The engine passes the set through unchanged.
    [Flags]
    public enum DrivenTransformProperties
    {
        None = 0,
        All = -1,
        AnchoredPositionX = 0x2,
        AnchoredPositionY = 0x4,
        AnchoredPositionZ = 0x8,
        Rotation = 0x10,
        ScaleX = 0x20,
        ScaleY = 0x40,
        ScaleZ = 0x80,
        AnchorMinX = 0x100,
        AnchorMinY = 0x200,
        AnchorMaxX = 0x400,
        AnchorMaxY = 0x800,
        SizeDeltaX = 0x1000,
        SizeDeltaY = 0x2000,
        PivotX = 0x4000,
        PivotY = 0x8000,
        AnchoredPosition = AnchoredPositionX | AnchoredPositionY,
        AnchoredPosition3D = AnchoredPosition | AnchoredPositionZ,
        Scale = ScaleX | ScaleY | ScaleZ,
        AnchorMin = AnchorMinX | AnchorMinY,
        AnchorMax = AnchorMaxX | AnchorMaxY,
        Anchors = AnchorMin | AnchorMax,
        SizeDelta = SizeDeltaX | SizeDeltaY,
        Pivot = PivotX | PivotY,
    }
}
