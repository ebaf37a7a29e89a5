namespace VuzerAroved
{
    // The names the GUI looks its built-in styles up by, in the order of a skin's style fields.
    // Lookups ignore case.
    internal static class GUIStyleNames
    {
        internal const string Box = "Box";
        internal const string Button = "Button";
        internal const string Toggle = "Toggle";
        internal const string Label = "Label";
        internal const string TextField = "TextField";
        internal const string TextArea = "TextArea";
        internal const string Window = "Window";
        internal const string HorizontalSlider = "HorizontalSlider";
        internal const string HorizontalSliderThumb = "HorizontalSliderThumb";
        internal const string VerticalSlider = "VerticalSlider";
        internal const string VerticalSliderThumb = "VerticalSliderThumb";
        internal const string HorizontalScrollbar = "HorizontalScrollbar";
        internal const string HorizontalScrollbarThumb = "HorizontalScrollbarThumb";
        internal const string HorizontalScrollbarLeftButton = "HorizontalScrollbarLeftButton";
        internal const string HorizontalScrollbarRightButton = "HorizontalScrollbarRightButton";
        internal const string VerticalScrollbar = "VerticalScrollbar";
        internal const string VerticalScrollbarThumb = "VerticalScrollbarThumb";
        internal const string VerticalScrollbarUpButton = "VerticalScrollbarUpButton";
        internal const string VerticalScrollbarDownButton = "VerticalScrollbarDownButton";
        internal const string ScrollView = "ScrollView";

        // A toolbar finds its first, middle and last buttons' styles under its style's name with
        // these suffixes.
        internal const string FirstSuffix = "left";
        internal const string MiddleSuffix = "mid";
        internal const string LastSuffix = "right";

        // GUILayout.BeginScrollView with a style finds its scrollbars under the style's name with these.
        internal const string HorizontalScrollbarSuffix = "HorizontalScrollbar";
        internal const string VerticalScrollbarSuffix = "VerticalScrollbar";

        // A scrollbar style finds its thumb and arrow buttons' styles under its name with these.
        internal const string ThumbSuffix = "thumb";
        internal const string LeftButtonSuffix = "leftbutton";
        internal const string RightButtonSuffix = "rightbutton";
        internal const string UpButtonSuffix = "upbutton";
        internal const string DownButtonSuffix = "downbutton";
    }
}
