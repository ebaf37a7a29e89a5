using System;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    // Static builders of the canvas cheat console's objects: each goes on the console's layer
    // and under the given parent.
    public static class UGuiFactory
    {
        // A player without the layer (none is configured) leaves the objects on the default one.
        static void OnConsoleLayer(GameObject created)
        {
            int layer = LayerMask.NameToLayer(CheatTexts.ConsoleLayer);
            if (layer >= 0)
                created.SetLayerOnChildrenExt(layer, true);
        }

        static GameObject Create(string name, Transform parent)
        {
            GameObject created = new GameObject(name, typeof(RectTransform));
            if (parent != null)
                created.transform.SetParent(parent, false);
            OnConsoleLayer(created);
            return created;
        }

        public static GameObject CreateBaseCanvas(string name, int sortingOrder)
        {
            GameObject root = new GameObject(name);
            OnConsoleLayer(root);
            GameObject canvasObject = Create(CheatTexts.CanvasName, root.transform);
            Canvas canvas = canvasObject.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = sortingOrder;
            canvasObject.AddComponent<CanvasScaler>();
            canvasObject.AddComponent<GraphicRaycaster>();
            return root;
        }

        public static Image CreateImage2D(string name, Transform parent, Sprite sprite, Material material)
        {
            Image image = Create(name, parent).AddComponent<Image>();
            image.sprite = sprite;
            image.material = material;
            return image;
        }

        public static Text CreateLabel(string name, string text, int fontSize, Transform parent)
        {
            Text label = Create(name, parent).AddComponent<Text>();
            label.font = Resources.GetBuiltinResource<Font>(CheatTexts.BuiltinFont);
            label.text = text;
            label.fontSize = fontSize;
            label.color = Color.black;
            label.alignment = TextAnchor.MiddleCenter;
            label.resizeTextForBestFit = true;
            return label;
        }

        public static Button CreateButtonWithLabel(string name, string text, int fontSize, Transform parent, Sprite sprite, Material material)
        {
            Image image = CreateImage2D(name, parent, sprite, material);
            Button button = image.gameObject.AddComponent<Button>();
            button.targetGraphic = image;
            Text label = CreateLabel(CheatTexts.LabelName, text, fontSize, image.transform);
            SnapToAnchorBounds(label.rectTransform, 0f, 0f, 1f, 1f);
            return button;
        }

        public static Scrollbar CreateScrollbar(string name, Sprite sprite, Material material, Scrollbar.Direction direction, Transform parent)
        {
            Image track = CreateImage2D(name, parent, sprite, material);
            track.color = new Color(0.5f, 0.5f, 0.5f, 1f);
            Scrollbar scrollbar = track.gameObject.AddComponent<Scrollbar>();
            scrollbar.direction = direction;
            RectTransform area = Create(CheatTexts.SlidingAreaName, track.transform).GetComponent<RectTransform>();
            SnapToAnchorBounds(area, 0f, 0f, 1f, 1f);
            Image handle = CreateImage2D(CheatTexts.HandleName, area, null, material);
            SnapToAnchorBounds(handle.rectTransform, 0f, 0f, 1f, 1f);
            handle.sprite = sprite;
            scrollbar.targetGraphic = handle;
            scrollbar.handleRect = handle.rectTransform;
            return scrollbar;
        }

        public static Toggle CreateToggle(string name, Sprite sprite, Material material, Transform parent)
        {
            Toggle toggle = Create(name, parent).AddComponent<Toggle>();
            Image background = CreateImage2D(CheatTexts.BackgroundName, toggle.transform, sprite, material);
            SnapToAnchorBounds(background.rectTransform, 0f, 0f, 1f, 1f);
            Image checkmark = CreateImage2D(CheatTexts.CheckmarkName, background.transform, sprite, material);
            SnapToAnchorBounds(checkmark.rectTransform, 0.2f, 0.2f, 0.8f, 0.8f);
            checkmark.color = Color.black;
            toggle.targetGraphic = background;
            toggle.graphic = checkmark;
            return toggle;
        }

        public static InputField CreateInputField(string name, int fontSize, Sprite sprite, Material material, Transform parent)
        {
            Image image = CreateImage2D(name, parent, sprite, material);
            InputField field = image.gameObject.AddComponent<InputField>();
            field.targetGraphic = image;
            Text placeholder = CreateLabel(CheatTexts.PlaceholderName, string.Empty, fontSize, image.transform);
            SnapToAnchorBounds(placeholder.rectTransform, 0.01f, 0.01f, 0.99f, 0.99f);
            Text text = CreateLabel(CheatTexts.TextName, string.Empty, fontSize, image.transform);
            text.supportRichText = false;
            SnapToAnchorBounds(text.rectTransform, 0.01f, 0.01f, 0.99f, 0.99f);
            field.placeholder = placeholder;
            field.textComponent = text;
            return field;
        }

        public static Image CreateScrollerMask(Sprite sprite, Material material, Transform parent)
        {
            Image viewport = CreateImage2D(CheatTexts.ViewportName, parent, sprite, material);
            viewport.color = new Color(0.3f, 0.3f, 0.3f, 1f);
            SnapToAnchorBounds(viewport.rectTransform, 0f, 0f, 1f, 1f);
            viewport.gameObject.AddComponent<Mask>();
            RectTransform content = Create(CheatTexts.ContentName, viewport.transform).GetComponent<RectTransform>();
            SnapToAnchorBounds(content, 0f, 1f, 1f, 1f);
            content.pivot = new Vector2(0.5f, 1f);
            return viewport;
        }

        public static ScrollRect CreateScrollView(string name, Sprite sprite, Material material, Transform parent, bool horizontal, bool vertical)
        {
            ScrollRect scroll = Create(name, parent).AddComponent<ScrollRect>();
            Image viewport = CreateScrollerMask(sprite, material, scroll.transform);
            scroll.viewport = viewport.rectTransform;
            scroll.content = (RectTransform)viewport.transform.FindChildByNameExt(CheatTexts.ContentName);
            if (horizontal)
            {
                Scrollbar bar = CreateScrollbar(CheatTexts.HorizontalBarName, sprite, material, Scrollbar.Direction.LeftToRight, scroll.transform);
                SnapToAnchorBounds((RectTransform)bar.transform, 0f, 0f, 1f, 0.05f);
                scroll.horizontalScrollbar = bar;
                scroll.horizontalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHide;
            }
            if (vertical)
            {
                Scrollbar bar = CreateScrollbar(CheatTexts.VerticalBarName, sprite, material, Scrollbar.Direction.BottomToTop, scroll.transform);
                SnapToAnchorBounds((RectTransform)bar.transform, 0.95f, 0f, 1f, 1f);
                scroll.verticalScrollbar = bar;
                scroll.verticalScrollbarVisibility = ScrollRect.ScrollbarVisibility.AutoHide;
            }
            return scroll;
        }

        public static SimpleDraggable CreateSimpleDraggable(string name, Transform parent, Sprite sprite, Material material)
        {
            SimpleDraggable draggable = Create(name, parent).AddComponent<SimpleDraggable>();
            draggable.sprite = sprite;
            draggable.material = material;
            return draggable;
        }

        public static void SnapToAnchorBounds(RectTransform rect, float minX, float minY, float maxX, float maxY)
        {
            rect.anchorMin = new Vector2(minX, minY);
            rect.anchorMax = new Vector2(maxX, maxY);
            rect.offsetMin = Vector2.zero;
            rect.offsetMax = Vector2.zero;
        }
    }

    // A drag handle: each drag step reports the pointer's previous position minus its current
    // one, in screen pixels.
    public class SimpleDraggable : Image, IBeginDragHandler, IDragHandler
    {
        public Action<Vector2> onDrag;
        Vector2 lastPointerPosition;

        public void OnBeginDrag(PointerEventData eventData) { lastPointerPosition = eventData.position; }

        public void OnDrag(PointerEventData eventData)
        {
            if (onDrag != null)
                onDrag(lastPointerPosition - eventData.position);
            lastPointerPosition = eventData.position;
        }
    }
}
