using System.Collections.Generic;
using VuzerAroved;

namespace VuzerAroved.UI
{
    // Builds ready-to-use control hierarchies out of plain game objects and returns each root,
    // unparented. The sprites come from the caller; a null one leaves its image without sprite.
    // Every built control keeps the default colour block, as one made by hand does.
    public static class DefaultControls
    {
        public struct Resources
        {
            public Sprite standard;
            public Sprite background;
            public Sprite inputField;
            public Sprite knob;
            public Sprite checkmark;
            public Sprite dropdown;
            public Sprite mask;
        }

        const float kWidth = 160f;
        const float kThickHeight = 30f;
        const float kThinHeight = 20f;
        static Vector2 s_ThickElementSize = new Vector2(kWidth, kThickHeight);
        static Vector2 s_ThinElementSize = new Vector2(kWidth, kThinHeight);
        static Vector2 s_ImageElementSize = new Vector2(100f, 100f);
        static Color s_DefaultSelectableColor = new Color(1f, 1f, 1f, 1f);
        static Color s_PanelColor = new Color(1f, 1f, 1f, 0.392f);
        static Color s_TextColor = new Color(50f / 255f, 50f / 255f, 50f / 255f, 1f);

        static GameObject CreateUIElementRoot(string name, Vector2 size)
        {
            GameObject child = new GameObject(name);
            RectTransform rectTransform = child.AddComponent<RectTransform>();
            rectTransform.sizeDelta = size;
            return child;
        }

        static GameObject CreateUIObject(string name, GameObject parent)
        {
            GameObject go = new GameObject(name);
            go.AddComponent<RectTransform>();
            SetParentAndAlign(go, parent);
            return go;
        }

        static void SetDefaultTextValues(Text lbl)
        {
            lbl.color = s_TextColor;
        }

        static void SetParentAndAlign(GameObject child, GameObject parent)
        {
            if (parent == null)
                return;
            child.transform.SetParent(parent.transform, false);
            SetLayerRecursively(child, parent.layer);
        }

        static void SetLayerRecursively(GameObject go, int layer)
        {
            go.layer = layer;
            Transform t = go.transform;
            for (int i = 0; i < t.childCount; i++)
                SetLayerRecursively(t.GetChild(i).gameObject, layer);
        }

        static Image AddImage(GameObject go, Sprite sprite, Image.Type type, Color color)
        {
            Image image = go.AddComponent<Image>();
            image.sprite = sprite;
            image.type = type;
            image.color = color;
            return image;
        }

        static void Stretch(RectTransform rect)
        {
            rect.anchorMin = Vector2.zero;
            rect.anchorMax = Vector2.one;
            rect.sizeDelta = Vector2.zero;
        }

        // Stretched, then inset from the parent's edges.
        static void Stretch(RectTransform rect, Vector2 offsetMin, Vector2 offsetMax)
        {
            Stretch(rect);
            rect.offsetMin = offsetMin;
            rect.offsetMax = offsetMax;
        }

        // A rect's anchors, size, pivot and position are held apart, so callers set pivot and
        // position on the returned rect in any order.
        static RectTransform Place(GameObject go, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta)
        {
            RectTransform rect = go.GetComponent<RectTransform>();
            rect.anchorMin = anchorMin;
            rect.anchorMax = anchorMax;
            rect.sizeDelta = sizeDelta;
            return rect;
        }

        static Text AddText(GameObject go, TextAnchor alignment)
        {
            Text text = go.AddComponent<Text>();
            SetDefaultTextValues(text);
            text.alignment = alignment;
            return text;
        }

        // The viewport's image only shapes the mask; it is not drawn.
        static void AddViewportMask(GameObject viewport, Resources resources)
        {
            AddImage(viewport, resources.mask, Image.Type.Sliced, s_DefaultSelectableColor);
            Mask mask = viewport.AddComponent<Mask>();
            mask.showMaskGraphic = false;
        }

        static GameObject CreateChildScrollbar(Resources resources, string name, GameObject parent)
        {
            GameObject scrollbar = CreateScrollbar(resources);
            scrollbar.name = name;
            SetParentAndAlign(scrollbar, parent);
            return scrollbar;
        }

        // Along the parent's right edge, its full height, bottom to top. The direction turns the
        // scrollbar's own rect, so its width is read after.
        static Scrollbar CreateVerticalScrollbar(Resources resources, string name, GameObject parent)
        {
            Scrollbar scrollbar = CreateChildScrollbar(resources, name, parent).GetComponent<Scrollbar>();
            scrollbar.SetDirection(Scrollbar.Direction.BottomToTop, true);
            RectTransform rect = scrollbar.GetComponent<RectTransform>();
            rect.anchorMin = Vector2.right;
            rect.anchorMax = Vector2.one;
            rect.pivot = Vector2.one;
            rect.sizeDelta = new Vector2(rect.sizeDelta.x, 0);
            return scrollbar;
        }

        public static GameObject CreatePanel(Resources resources)
        {
            GameObject panelRoot = CreateUIElementRoot(ControlTexts.Panel, s_ThickElementSize);
            RectTransform rectTransform = panelRoot.GetComponent<RectTransform>();
            Stretch(rectTransform);
            rectTransform.anchoredPosition = Vector2.zero;
            AddImage(panelRoot, resources.background, Image.Type.Sliced, s_PanelColor);
            return panelRoot;
        }

        public static GameObject CreateButton(Resources resources)
        {
            GameObject buttonRoot = CreateUIElementRoot(ControlTexts.Button, s_ThickElementSize);
            // The label's rect transform comes with its text, whose graphic requires one.
            GameObject childText = new GameObject(ControlTexts.Text);
            SetParentAndAlign(childText, buttonRoot);

            AddImage(buttonRoot, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);
            buttonRoot.AddComponent<Button>();

            Text text = AddText(childText, TextAnchor.MiddleCenter);
            text.text = ControlTexts.Button;
            Stretch(childText.GetComponent<RectTransform>());
            return buttonRoot;
        }

        public static GameObject CreateText(Resources resources)
        {
            GameObject go = CreateUIElementRoot(ControlTexts.Text, s_ThickElementSize);
            Text lbl = go.AddComponent<Text>();
            lbl.text = ControlTexts.SampleText;
            SetDefaultTextValues(lbl);
            return go;
        }

        public static GameObject CreateImage(Resources resources)
        {
            GameObject go = CreateUIElementRoot(ControlTexts.Image, s_ImageElementSize);
            go.AddComponent<Image>();
            return go;
        }

        public static GameObject CreateRawImage(Resources resources)
        {
            GameObject go = CreateUIElementRoot(ControlTexts.RawImage, s_ImageElementSize);
            go.AddComponent<RawImage>();
            return go;
        }

        public static GameObject CreateSlider(Resources resources)
        {
            GameObject root = CreateUIElementRoot(ControlTexts.Slider, s_ThinElementSize);
            GameObject background = CreateUIObject(ControlTexts.Background, root);
            GameObject fillArea = CreateUIObject(ControlTexts.FillArea, root);
            GameObject fill = CreateUIObject(ControlTexts.Fill, fillArea);
            GameObject handleArea = CreateUIObject(ControlTexts.HandleSlideArea, root);
            GameObject handle = CreateUIObject(ControlTexts.Handle, handleArea);

            AddImage(background, resources.background, Image.Type.Sliced, s_DefaultSelectableColor);
            Place(background, new Vector2(0, 0.25f), new Vector2(1, 0.75f), Vector2.zero);
            Place(fillArea, new Vector2(0, 0.25f), new Vector2(1, 0.75f), new Vector2(-20, 0)).anchoredPosition = new Vector2(-5, 0);

            AddImage(fill, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);
            RectTransform fillRect = fill.GetComponent<RectTransform>();
            fillRect.sizeDelta = new Vector2(10, 0);

            Place(handleArea, Vector2.zero, Vector2.one, new Vector2(-20, 0));

            Image handleImage = AddImage(handle, resources.knob, Image.Type.Simple, s_DefaultSelectableColor);
            RectTransform handleRect = handle.GetComponent<RectTransform>();
            handleRect.sizeDelta = new Vector2(20, 0);

            Slider slider = root.AddComponent<Slider>();
            slider.fillRect = fill.GetComponent<RectTransform>();
            slider.handleRect = handle.GetComponent<RectTransform>();
            slider.targetGraphic = handleImage;
            slider.direction = Slider.Direction.LeftToRight;
            return root;
        }

        public static GameObject CreateScrollbar(Resources resources)
        {
            GameObject scrollbarRoot = CreateUIElementRoot(ControlTexts.Scrollbar, s_ThinElementSize);
            GameObject sliderArea = CreateUIObject(ControlTexts.SlidingArea, scrollbarRoot);
            GameObject handle = CreateUIObject(ControlTexts.Handle, sliderArea);

            AddImage(scrollbarRoot, resources.background, Image.Type.Sliced, s_DefaultSelectableColor);
            Image handleImage = AddImage(handle, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);

            Place(sliderArea, Vector2.zero, Vector2.one, new Vector2(-20, -20));

            RectTransform handleRect = handle.GetComponent<RectTransform>();
            handleRect.sizeDelta = new Vector2(20, 20);

            Scrollbar scrollbar = scrollbarRoot.AddComponent<Scrollbar>();
            scrollbar.handleRect = handleRect;
            scrollbar.targetGraphic = handleImage;
            return scrollbarRoot;
        }

        public static GameObject CreateToggle(Resources resources)
        {
            GameObject toggleRoot = CreateUIElementRoot(ControlTexts.Toggle, s_ThinElementSize);
            GameObject background = CreateUIObject(ControlTexts.Background, toggleRoot);
            GameObject checkmark = CreateUIObject(ControlTexts.Checkmark, background);
            GameObject childLabel = CreateUIObject(ControlTexts.Label, toggleRoot);

            Toggle toggle = toggleRoot.AddComponent<Toggle>();
            toggle.isOn = true;

            Image bgImage = AddImage(background, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);
            Image checkmarkImage = AddImage(checkmark, resources.checkmark, Image.Type.Simple, s_DefaultSelectableColor);

            Text label = childLabel.AddComponent<Text>();
            label.text = ControlTexts.Toggle;
            SetDefaultTextValues(label);

            toggle.graphic = checkmarkImage;
            toggle.targetGraphic = bgImage;

            Place(background, new Vector2(0f, 1f), new Vector2(0f, 1f), new Vector2(kThinHeight, kThinHeight)).anchoredPosition = new Vector2(10f, -10f);
            Place(checkmark, new Vector2(0.5f, 0.5f), new Vector2(0.5f, 0.5f), new Vector2(20f, 20f)).anchoredPosition = Vector2.zero;

            Stretch(childLabel.GetComponent<RectTransform>(), new Vector2(23f, 1f), new Vector2(-5f, -2f));
            return toggleRoot;
        }

        public static GameObject CreateInputField(Resources resources)
        {
            GameObject root = CreateUIElementRoot(ControlTexts.InputField, s_ThickElementSize);
            // The text is made after the placeholder, so it draws above it.
            GameObject childPlaceholder = CreateUIObject(ControlTexts.Placeholder, root);
            GameObject childText = CreateUIObject(ControlTexts.Text, root);

            AddImage(root, resources.inputField, Image.Type.Sliced, s_DefaultSelectableColor);
            InputField inputField = root.AddComponent<InputField>();

            Text text = childText.AddComponent<Text>();
            text.text = "";
            text.supportRichText = false;
            SetDefaultTextValues(text);

            Text placeholder = childPlaceholder.AddComponent<Text>();
            placeholder.text = ControlTexts.InputPrompt;
            placeholder.fontStyle = FontStyle.Italic;
            Color placeholderColor = text.color;
            placeholderColor.a *= 0.5f;
            placeholder.color = placeholderColor;

            Stretch(childText.GetComponent<RectTransform>(), new Vector2(10, 6), new Vector2(-10, -7));
            Stretch(childPlaceholder.GetComponent<RectTransform>(), new Vector2(10, 6), new Vector2(-10, -7));

            inputField.textComponent = text;
            inputField.placeholder = placeholder;
            return root;
        }

        public static GameObject CreateDropdown(Resources resources)
        {
            GameObject root = CreateUIElementRoot(ControlTexts.Dropdown, s_ThickElementSize);

            GameObject label = CreateUIObject(ControlTexts.Label, root);
            GameObject arrow = CreateUIObject(ControlTexts.Arrow, root);
            GameObject template = CreateUIObject(ControlTexts.Template, root);
            GameObject viewport = CreateUIObject(ControlTexts.Viewport, template);
            GameObject content = CreateUIObject(ControlTexts.Content, viewport);
            GameObject item = CreateUIObject(ControlTexts.Item, content);
            GameObject itemBackground = CreateUIObject(ControlTexts.ItemBackground, item);
            GameObject itemCheckmark = CreateUIObject(ControlTexts.ItemCheckmark, item);
            GameObject itemLabel = CreateUIObject(ControlTexts.ItemLabel, item);

            Scrollbar scrollbarScrollbar = CreateVerticalScrollbar(resources, ControlTexts.Scrollbar, template);

            Text itemLabelText = AddText(itemLabel, TextAnchor.MiddleLeft);

            Image itemBackgroundImage = itemBackground.AddComponent<Image>();
            itemBackgroundImage.color = new Color32(245, 245, 245, 255);

            Image itemCheckmarkImage = AddImage(itemCheckmark, resources.checkmark, Image.Type.Simple, s_DefaultSelectableColor);

            Toggle itemToggle = item.AddComponent<Toggle>();
            itemToggle.targetGraphic = itemBackgroundImage;
            itemToggle.graphic = itemCheckmarkImage;
            itemToggle.isOn = true;

            AddImage(template, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);
            ScrollRect templateScrollRect = template.AddComponent<ScrollRect>();
            templateScrollRect.content = (RectTransform)content.transform;
            templateScrollRect.viewport = (RectTransform)viewport.transform;
            templateScrollRect.horizontal = false;
            templateScrollRect.movementType = ScrollRect.MovementType.Clamped;
            templateScrollRect.verticalScrollbar = scrollbarScrollbar;
            templateScrollRect.verticalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHideAndExpandViewport;
            templateScrollRect.verticalScrollbarSpacing = -3;

            AddViewportMask(viewport, resources);

            Text labelText = AddText(label, TextAnchor.MiddleLeft);

            AddImage(arrow, resources.dropdown, Image.Type.Simple, s_DefaultSelectableColor);

            AddImage(root, resources.standard, Image.Type.Sliced, s_DefaultSelectableColor);
            Dropdown dropdown = root.AddComponent<Dropdown>();
            dropdown.targetGraphic = root.GetComponent<Image>();
            dropdown.template = template.GetComponent<RectTransform>();
            dropdown.captionText = labelText;
            dropdown.itemText = itemLabelText;

            itemLabelText.text = ControlTexts.OptionA;
            dropdown.options.Add(new Dropdown.OptionData { text = ControlTexts.OptionA });
            dropdown.options.Add(new Dropdown.OptionData { text = ControlTexts.OptionB });
            dropdown.options.Add(new Dropdown.OptionData { text = ControlTexts.OptionC });
            dropdown.RefreshShownValue();

            Stretch(label.GetComponent<RectTransform>(), new Vector2(10, 6), new Vector2(-25, -7));

            Place(arrow, new Vector2(1, 0.5f), new Vector2(1, 0.5f), new Vector2(20, 20)).anchoredPosition = new Vector2(-15, 0);

            RectTransform templateRT = Place(template, new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 150));
            templateRT.pivot = new Vector2(0.5f, 1);
            templateRT.anchoredPosition = new Vector2(0, 2);

            Place(viewport, new Vector2(0, 0), new Vector2(1, 1), new Vector2(-18, 0)).pivot = new Vector2(0, 1);

            RectTransform contentRT = Place(content, new Vector2(0f, 1), new Vector2(1f, 1), new Vector2(0, 28));
            contentRT.pivot = new Vector2(0.5f, 1);
            contentRT.anchoredPosition = new Vector2(0, 0);

            Place(item, new Vector2(0, 0.5f), new Vector2(1, 0.5f), new Vector2(0, 20));

            Stretch(itemBackground.GetComponent<RectTransform>());

            Place(itemCheckmark, new Vector2(0, 0.5f), new Vector2(0, 0.5f), new Vector2(20, 20)).anchoredPosition = new Vector2(10, 0);

            Stretch(itemLabel.GetComponent<RectTransform>(), new Vector2(20, 1), new Vector2(-10, -2));

            template.SetActive(false);
            return root;
        }

        public static GameObject CreateScrollView(Resources resources)
        {
            GameObject root = CreateUIElementRoot(ControlTexts.ScrollView, new Vector2(200, 200));
            GameObject viewport = CreateUIObject(ControlTexts.Viewport, root);
            GameObject content = CreateUIObject(ControlTexts.Content, viewport);

            GameObject hScrollbar = CreateChildScrollbar(resources, ControlTexts.ScrollbarHorizontal, root);
            RectTransform hScrollbarRT = hScrollbar.GetComponent<RectTransform>();
            hScrollbarRT.anchorMin = Vector2.zero;
            hScrollbarRT.anchorMax = Vector2.right;
            hScrollbarRT.pivot = Vector2.zero;
            hScrollbarRT.sizeDelta = new Vector2(0, hScrollbarRT.sizeDelta.y);

            Scrollbar vScrollbar = CreateVerticalScrollbar(resources, ControlTexts.ScrollbarVertical, root);

            RectTransform viewportRT = Place(viewport, Vector2.zero, Vector2.one, Vector2.zero);
            viewportRT.pivot = Vector2.up;

            RectTransform contentRT = Place(content, new Vector2(0, 1), new Vector2(1, 1), new Vector2(0, 300));
            contentRT.pivot = new Vector2(0, 1);

            ScrollRect scrollRect = root.AddComponent<ScrollRect>();
            scrollRect.content = contentRT;
            scrollRect.viewport = viewportRT;
            scrollRect.horizontalScrollbar = hScrollbar.GetComponent<Scrollbar>();
            scrollRect.verticalScrollbar = vScrollbar;
            scrollRect.horizontalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHideAndExpandViewport;
            scrollRect.verticalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHideAndExpandViewport;
            scrollRect.horizontalScrollbarSpacing = -3;
            scrollRect.verticalScrollbarSpacing = -3;

            AddImage(root, resources.background, Image.Type.Sliced, s_PanelColor);

            AddViewportMask(viewport, resources);
            return root;
        }
    }
}
