namespace VuzerAroved.UI
{
    // The fixed texts of the built controls and of the dropdown's pop-up list, kept in one place.
    // Where two builders share a name they read the same constant.
    static class ControlTexts
    {
        public const string Panel = "Panel";
        public const string Button = "Button";
        // The button's label, the object of a built text and an input field's text are one name.
        public const string Text = "Text";
        public const string Image = "Image";
        public const string RawImage = "RawImage";
        public const string Slider = "Slider";
        // The slider's and the toggle's background.
        public const string Background = "Background";
        public const string FillArea = "Fill Area";
        public const string Fill = "Fill";
        public const string HandleSlideArea = "Handle Slide Area";
        // The slider's and the scrollbar's handle.
        public const string Handle = "Handle";
        // Also the scrollbar inside a built dropdown.
        public const string Scrollbar = "Scrollbar";
        public const string SlidingArea = "Sliding Area";
        public const string Toggle = "Toggle";
        public const string Checkmark = "Checkmark";
        // The toggle's and the dropdown's label.
        public const string Label = "Label";
        public const string InputField = "InputField";
        public const string Placeholder = "Placeholder";
        public const string Dropdown = "Dropdown";
        public const string Arrow = "Arrow";
        public const string Template = "Template";
        // The dropdown's and the scroll view's viewport and content.
        public const string Viewport = "Viewport";
        public const string Content = "Content";
        public const string Item = "Item";
        public const string ItemBackground = "Item Background";
        public const string ItemCheckmark = "Item Checkmark";
        public const string ItemLabel = "Item Label";
        public const string ScrollView = "Scroll View";
        public const string ScrollbarHorizontal = "Scrollbar Horizontal";
        public const string ScrollbarVertical = "Scrollbar Vertical";

        public const string SampleText = "New Text";
        public const string InputPrompt = "Enter text...";
        public const string OptionA = "Option A";
        public const string OptionB = "Option B";
        public const string OptionC = "Option C";

        // The open dropdown's objects; an item is named "Item 3: text".
        public const string DropdownList = "Dropdown List";
        public const string Blocker = "Blocker";
        public const string ItemPrefix = "Item ";
        public const string ItemSeparator = ": ";

        // Why a dropdown's template cannot open a list.
        public const string NoTemplate = "The dropdown template is not assigned. The template needs to be assigned and must have a child GameObject with a Toggle component serving as the item.";
        public const string NoItemToggle = "The dropdown template is not valid. The template must have a child GameObject with a Toggle component serving as the item.";
        public const string ItemParentNotRect = "The dropdown template is not valid. The child GameObject with a Toggle component (the item) must have a RectTransform on its parent.";
        public const string ItemTextOutside = "The dropdown template is not valid. The Item Text must be on the item GameObject or children of it.";
        public const string ItemImageOutside = "The dropdown template is not valid. The Item Image must be on the item GameObject or children of it.";

        // The serialized names of an event trigger entry's two fields.
        public const string EntryEventField = "eventID";
        public const string EntryCallbackField = "callback";
    }
}
