using System;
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

        // A navigation move on the control: steps its value along its axis and says true (a move
        // without a direction does nothing and says true too), or says false when the move is the
        // base class's: the control is inactive or not interactable, or the key leads elsewhere.
        public static bool Step(Selectable control, AxisEventData eventData, bool horizontal, bool reverse, float value,
                                float stepSize, Action<float> set)
        {
            if (!control.IsActive() || !control.IsInteractable())
                return false;
            if (eventData.moveDir == MoveDirection.None)
                return true;
            int sign = StepSign(eventData.moveDir, horizontal, reverse, control);
            if (sign == 0)
                return false;
            set(value + sign * stepSize);
            return true;
        }

        // In Automatic mode the finders along the control's own axis find nothing: keys that way
        // step the value instead.
        public static bool FindsNothing(Selectable control, bool finderHorizontal, bool horizontal)
        {
            return control.navigation.mode == Navigation.Mode.Automatic && finderHorizontal == horizontal;
        }
    }
}
