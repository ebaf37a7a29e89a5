using VuzerAroved;
using VuzerAroved.EventSystems;

namespace VuzerAroved.UI
{
    // The navigation shared by the slider and the scrollbar: a key along the control's own axis
    // steps its value (when no neighbour lies that way), any other key moves the selection.
    internal static class AxisNavigation
    {
        // After a direction change: the layout turns when the axis changed and mirrors on the
        // new axis when the reversal changed.
        public static void FlipLayout(Transform transform, bool axisChanged, bool reverseChanged, int newAxis)
        {
            RectTransform rect = transform as RectTransform;
            if (axisChanged)
                RectTransformUtility.FlipLayoutAxes(rect, true, true);
            if (reverseChanged)
                RectTransformUtility.FlipLayoutOnAxis(rect, newAxis, true, true);
        }

        // The signed step a move applies to the value, or 0 when the move is plain navigation.
        public static int StepSign(MoveDirection dir, bool horizontal, bool reverse, Selectable control)
        {
            switch (dir)
            {
                case MoveDirection.Left:
                    if (horizontal && control.FindSelectableOnLeft() == null)
                        return reverse ? 1 : -1;
                    return 0;
                case MoveDirection.Right:
                    if (horizontal && control.FindSelectableOnRight() == null)
                        return reverse ? -1 : 1;
                    return 0;
                case MoveDirection.Up:
                    if (!horizontal && control.FindSelectableOnUp() == null)
                        return reverse ? -1 : 1;
                    return 0;
                case MoveDirection.Down:
                    if (!horizontal && control.FindSelectableOnDown() == null)
                        return reverse ? 1 : -1;
                    return 0;
                default:
                    return 0;
            }
        }
    }
}
