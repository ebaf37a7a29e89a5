using System;

namespace VuzerAroved
{
    // Sliders: the public horizontal and vertical ones and the body scrollbars share.
    public partial class GUI
    {
        static readonly int s_SliderHash = "Slider".GetHashCode();

        // The wall clock of the repeating controls; tests install their own.
        internal static Func<DateTime> s_Now = () => SystemClock.now;

        internal static DateTime Now()
        {
            return s_Now();
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue)
        {
            return HorizontalSlider(position, value, leftValue, rightValue, skin.horizontalSlider, skin.horizontalSliderThumb);
        }

        public static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue, GUIStyle slider,
                                             GUIStyle thumb)
        {
            return Slider(position, value, 0, leftValue, rightValue, slider, thumb, true,
                          GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue)
        {
            return VerticalSlider(position, value, topValue, bottomValue, skin.verticalSlider, skin.verticalSliderThumb);
        }

        public static float VerticalSlider(Rect position, float value, float topValue, float bottomValue, GUIStyle slider,
                                           GUIStyle thumb)
        {
            return Slider(position, value, 0, topValue, bottomValue, slider, thumb, false,
                          GUIUtility.GetControlID(s_SliderHash, FocusType.Native, position));
        }

        public static float Slider(Rect position, float value, float size, float start, float end, GUIStyle slider,
                                   GUIStyle thumb, bool horiz, int id)
        {
            GUIUtility.CheckOnGUI();
            return new SliderHandler(position, value, size, start, end, slider, thumb, horiz, id).Handle();
        }
    }
}
