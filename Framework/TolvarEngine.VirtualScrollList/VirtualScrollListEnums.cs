namespace TolvarEngine
{
    // 0 and 1 lay a vertical list out, 2 and 3 a horizontal one; 1 and 3 are reversed.
    public enum EFillDirection
    {
        TopToBottom = 0,
        BottomToTop = 1,
        LeftToRight = 2,
        RightToLeft = 3,
    }

    // The edge a list rests against; Custom is a free position.
    public enum EScrollTo
    {
        Top = 0,
        Bottom = 1,
        Left = 2,
        Right = 3,
        Custom = 4,
    }

    // Kept for old references; nothing uses it.
    public class VirtualScrollListEnum
    {
    }

    static class FillDirections
    {
        public static bool IsVertical(EFillDirection direction)
        {
            return direction == EFillDirection.TopToBottom || direction == EFillDirection.BottomToTop;
        }

        public static bool IsHorizontal(EFillDirection direction)
        {
            return direction == EFillDirection.LeftToRight || direction == EFillDirection.RightToLeft;
        }

        public static bool IsKnown(EFillDirection direction)
        {
            return (int)direction >= 0 && (int)direction <= 3;
        }
    }
}
