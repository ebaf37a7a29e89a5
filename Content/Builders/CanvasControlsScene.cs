using DerudBuilding;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace DerudContent.Builders
{
    // Gives level0 the canvas UI's controls, worked by touches through an event system: a
    // column at the screen's right edge below the overlay canvas, on a canvas scaled from
    // 800 x 600 (width and height weighed alike), holding a button, a toggle, a slider and a
    // scroll view of ten rows with a vertical scrollbar and a text field.
    // `Scripts/CanvasControlsLog.cs` logs what the touches did to them.
    public class CanvasControlsScene : IContentBuilder
    {
        const int FirstScene = 0;
        const float Width = 180;
        const float Margin = 10;
        const int Rows = 10;
        const float RowHeight = 28;

        static readonly Color32 Panel = new Color32(60, 66, 80, 255);
        static readonly Color32 Accent = new Color32(90, 150, 230, 255);
        static readonly Color32 Light = new Color32(235, 238, 245, 255);
        static readonly Color32 Dark = new Color32(30, 32, 40, 255);

        public int Order { get { return 2; } }

        public void Build()
        {
            GameObject system = ContentBuild.CreateRoot("EventSystem");
            system.AddComponent<EventSystem>();
            system.AddComponent<StandaloneInputModule>();
            ContentBuild.AddSceneRoot(FirstScene, system);

            GameObject root = ContentBuild.CreateRoot("ControlsCanvas");
            root.AddComponent<RectTransform>();
            Canvas canvas = root.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = 5;
            CanvasScaler scaler = root.AddComponent<CanvasScaler>();
            scaler.uiScaleMode = CanvasScaler.ScaleMode.ScaleWithScreenSize;
            scaler.referenceResolution = new Vector2(800, 600);
            scaler.screenMatchMode = CanvasScaler.ScreenMatchMode.MatchWidthOrHeight;
            scaler.matchWidthOrHeight = 0.5f;
            root.AddComponent<GraphicRaycaster>();

            CanvasControlsLog log = root.AddComponent<CanvasControlsLog>();
            log.button = MakeButton(root, 300);
            log.toggle = MakeToggle(root, 265);
            log.slider = MakeSlider(root, 235);
            log.scrollRect = MakeScrollView(root, 80, 140);
            log.inputField = MakeInputField(root, 40);

            ContentBuild.AddSceneRoot(FirstScene, root);
        }

        // A child whose lower-right corner is `bottom` units above the canvas's lower-right
        // corner, `Margin` in from its right edge.
        static RectTransform Slot(GameObject parent, string name, float bottom, float height)
        {
            RectTransform rect = Child(parent, name);
            rect.anchorMin = rect.anchorMax = new Vector2(1, 0);
            rect.pivot = new Vector2(1, 0);
            rect.sizeDelta = new Vector2(Width, height);
            rect.anchoredPosition = new Vector2(-Margin, bottom);
            return rect;
        }

        static RectTransform Child(GameObject parent, string name)
        {
            GameObject element = ContentBuild.CreateChild(parent, name);
            return element.AddComponent<RectTransform>();
        }

        // The rect fills its parent, `inset` in on every side.
        static void Fill(RectTransform rect, float inset)
        {
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.one;
            rect.pivot = new Vector2(0.5f, 0.5f);
            rect.sizeDelta = new Vector2(-2 * inset, -2 * inset);
            rect.anchoredPosition = Vector2.zero;
        }

        static Image AddImage(RectTransform rect, Color32 color)
        {
            rect.gameObject.AddComponent<CanvasRenderer>();
            Image image = rect.gameObject.AddComponent<Image>();
            image.color = color;
            return image;
        }

        static Text AddLabel(GameObject parent, string text, TextAnchor alignment, Color32 color)
        {
            RectTransform rect = Child(parent, "Label");
            Fill(rect, 0);
            rect.sizeDelta = new Vector2(-12, 0);
            rect.gameObject.AddComponent<CanvasRenderer>();
            Text label = rect.gameObject.AddComponent<Text>();
            rect.gameObject.AddComponent<BuiltinFont>();
            label.fontSize = 14;
            label.alignment = alignment;
            label.color = color;
            label.text = text;
            return label;
        }

        // A pressed button shows its pressed tint at once: the frame `make run` keeps mid-press
        // does not depend on where a fade stands.
        static ColorBlock InstantColors(Color normal)
        {
            ColorBlock colors = ColorBlock.defaultColorBlock;
            colors.normalColor = normal;
            colors.highlightedColor = normal;
            colors.pressedColor = new Color(0.45f, 0.45f, 0.45f, 1);
            colors.fadeDuration = 0;
            return colors;
        }

        static Button MakeButton(GameObject root, float bottom)
        {
            RectTransform rect = Slot(root, "Button", bottom, 30);
            Image background = AddImage(rect, Accent);
            Button button = rect.gameObject.AddComponent<Button>();
            button.targetGraphic = background;
            button.colors = InstantColors(Color.white);
            AddLabel(rect.gameObject, "Button", TextAnchor.MiddleCenter, Light);
            return button;
        }

        static Toggle MakeToggle(GameObject root, float bottom)
        {
            RectTransform rect = Slot(root, "Toggle", bottom, 24);
            RectTransform box = Child(rect.gameObject, "Background");
            box.anchorMin = box.anchorMax = new Vector2(0, 0.5f);
            box.pivot = new Vector2(0, 0.5f);
            box.sizeDelta = new Vector2(20, 20);
            box.anchoredPosition = new Vector2(2, 0);
            Image boxImage = AddImage(box, Light);
            RectTransform mark = Child(box.gameObject, "Checkmark");
            Fill(mark, 4);
            Image markImage = AddImage(mark, Accent);

            Toggle toggle = rect.gameObject.AddComponent<Toggle>();
            toggle.targetGraphic = boxImage;
            toggle.graphic = markImage;
            toggle.isOn = false;
            toggle.colors = InstantColors(Color.white);
            Text label = AddLabel(rect.gameObject, "Toggle", TextAnchor.MiddleLeft, Light);
            label.rectTransform.offsetMin = new Vector2(30, 0);
            return toggle;
        }

        static Slider MakeSlider(GameObject root, float bottom)
        {
            RectTransform rect = Slot(root, "Slider", bottom, 20);
            RectTransform background = Child(rect.gameObject, "Background");
            Fill(background, 0);
            background.sizeDelta = new Vector2(0, -10);
            AddImage(background, Panel);

            RectTransform fillArea = Child(rect.gameObject, "Fill Area");
            Fill(fillArea, 0);
            fillArea.sizeDelta = new Vector2(-20, -10);
            RectTransform fill = Child(fillArea.gameObject, "Fill");
            Fill(fill, 0);
            fill.sizeDelta = new Vector2(10, 0);
            AddImage(fill, Accent);

            RectTransform handleArea = Child(rect.gameObject, "Handle Slide Area");
            Fill(handleArea, 0);
            handleArea.sizeDelta = new Vector2(-20, 0);
            RectTransform handle = Child(handleArea.gameObject, "Handle");
            Fill(handle, 0);
            handle.sizeDelta = new Vector2(20, 0);
            Image handleImage = AddImage(handle, Light);

            Slider slider = rect.gameObject.AddComponent<Slider>();
            slider.targetGraphic = handleImage;
            slider.colors = InstantColors(Color.white);
            slider.fillRect = fill;
            slider.handleRect = handle;
            slider.direction = Slider.Direction.LeftToRight;
            slider.minValue = 0;
            slider.maxValue = 1;
            slider.value = 0.25f;
            return slider;
        }

        static ScrollRect MakeScrollView(GameObject root, float bottom, float height)
        {
            RectTransform rect = Slot(root, "Scroll View", bottom, height);
            AddImage(rect, Panel);

            const float barWidth = 12;
            RectTransform viewport = Child(rect.gameObject, "Viewport");
            viewport.anchorMin = Vector2.zero;
            viewport.anchorMax = Vector2.one;
            viewport.pivot = new Vector2(0, 1);
            viewport.sizeDelta = new Vector2(-barWidth, 0);
            viewport.anchoredPosition = Vector2.zero;
            viewport.gameObject.AddComponent<RectMask2D>();

            RectTransform content = Child(viewport.gameObject, "Content");
            content.anchorMin = new Vector2(0, 1);
            content.anchorMax = new Vector2(1, 1);
            content.pivot = new Vector2(0.5f, 1);
            content.sizeDelta = new Vector2(0, Rows * RowHeight);
            content.anchoredPosition = Vector2.zero;
            for (int i = 0; i < Rows; i++)
            {
                RectTransform row = Child(content.gameObject, "Row " + (i + 1));
                row.anchorMin = new Vector2(0, 1);
                row.anchorMax = new Vector2(1, 1);
                row.pivot = new Vector2(0.5f, 1);
                row.sizeDelta = new Vector2(-8, RowHeight - 4);
                row.anchoredPosition = new Vector2(0, -2 - i * RowHeight);
                AddImage(row, i % 2 == 0 ? new Color32(80, 88, 106, 255) : new Color32(70, 76, 92, 255));
                AddLabel(row.gameObject, "Row " + (i + 1), TextAnchor.MiddleLeft, Light);
            }

            RectTransform bar = Child(rect.gameObject, "Scrollbar Vertical");
            bar.anchorMin = new Vector2(1, 0);
            bar.anchorMax = new Vector2(1, 1);
            bar.pivot = new Vector2(1, 1);
            bar.sizeDelta = new Vector2(barWidth, 0);
            bar.anchoredPosition = Vector2.zero;
            AddImage(bar, Dark);
            RectTransform slidingArea = Child(bar.gameObject, "Sliding Area");
            Fill(slidingArea, 2);
            RectTransform barHandle = Child(slidingArea.gameObject, "Handle");
            Fill(barHandle, 0);
            Image barHandleImage = AddImage(barHandle, Accent);
            Scrollbar scrollbar = bar.gameObject.AddComponent<Scrollbar>();
            scrollbar.targetGraphic = barHandleImage;
            scrollbar.handleRect = barHandle;
            scrollbar.direction = Scrollbar.Direction.BottomToTop;
            scrollbar.colors = InstantColors(Color.white);

            ScrollRect scroll = rect.gameObject.AddComponent<ScrollRect>();
            scroll.content = content;
            scroll.viewport = viewport;
            scroll.horizontal = false;
            scroll.vertical = true;
            scroll.movementType = ScrollRect.MovementType.Elastic;
            scroll.verticalScrollbar = scrollbar;
            scroll.verticalScrollbarVisibility = ScrollRect.ScrollbarVisibility.Permanent;
            return scroll;
        }

        // The field's text and placeholder fill it, inset like the labels; the caret the field
        // makes for itself goes beside them.
        static InputField MakeInputField(GameObject root, float bottom)
        {
            RectTransform rect = Slot(root, "InputField", bottom, 30);
            Image background = AddImage(rect, Light);
            Text placeholder = AddLabel(rect.gameObject, "Enter text...", TextAnchor.MiddleLeft, new Color32(120, 124, 136, 255));
            placeholder.gameObject.name = "Placeholder";
            Text text = AddLabel(rect.gameObject, "", TextAnchor.MiddleLeft, Dark);
            text.gameObject.name = "Text";
            text.supportRichText = false;

            InputField field = rect.gameObject.AddComponent<InputField>();
            field.targetGraphic = background;
            field.colors = InstantColors(Color.white);
            field.textComponent = text;
            field.placeholder = placeholder;
            field.lineType = InputField.LineType.SingleLine;
            field.characterLimit = 20;
            return field;
        }
    }
}
