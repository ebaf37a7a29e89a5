using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The widgets scene's controls, each wired to the log of WidgetsControlsLog: the sliced
    // button with its localized label, a soft-clipped vertical list of 20 items, a slider, a
    // toggle, a text field and two drag-and-drop items beside their container.
    public static class WidgetsControls
    {
        const int UILayer = 5;
        const int ListItems = 20;

        public static void Add(GameObject root, UISprite button, RData controls, RData font)
        {
            WidgetsControlsLog log = root.AddComponent<WidgetsControlsLog>();
            MakeButton(button, font, log);
            log.list = MakeList(root, controls, new Vector3(530f, 170f));
            MakeSlider(root, controls, new Vector3(530f, -40f), log);
            MakeToggle(root, controls, new Vector3(470f, -130f), log);
            MakeField(root, controls, font, new Vector3(-380f, -300f), log);
            MakeDragAndDrop(root, controls);
        }

        // The tap tints the sprite to the pressed colour and scales it; its label follows the language.
        static void MakeButton(UISprite button, RData font, WidgetsControlsLog log)
        {
            UIButton b = button.gameObject.AddComponent<UIButton>();
            b.tweenTarget = button.gameObject;
            b.pressed = new Color(1f, 0.6f, 0.3f, 1f);
            b.onClick.Add(new EventDelegate(log, "OnButtonClick"));
            button.gameObject.AddComponent<UIButtonScale>().tweenTarget = button.transform;
            UILabel label = Label(button.gameObject, "Label", font, "Tap", Vector3.zero, 320, 60, 10);
            label.fontSize = 32;
            label.gameObject.AddComponent<UILocalize>().key = "Tap";
        }

        // 180 x 260 units clipped with soft edges; items of 160 x 40 every 50 units.
        static UIScrollView MakeList(GameObject root, RData controls, Vector3 position)
        {
            GameObject go = Child(root, "List", position);
            UIPanel panel = go.AddComponent<UIPanel>();
            panel.depth = 2;
            panel.clipping = UIPanel.Clipping.SoftClip;
            panel.baseClipRegion = new Vector4(0f, 0f, 180f, 260f);
            panel.clipSoftness = new Vector2(8f, 8f);
            UIScrollView view = go.AddComponent<UIScrollView>();
            view.movement = UIScrollView.Movement.Vertical;
            view.dragEffect = UIScrollView.DragEffect.MomentumAndSpring;
            GameObject gridObject = Child(go, "Grid", new Vector3(0f, 105f));
            UIGrid grid = gridObject.AddComponent<UIGrid>();
            grid.arrangement = UIGrid.Arrangement.Vertical;
            grid.cellHeight = 50f;
            grid.cellWidth = 160f;
            for (int i = 0; i < ListItems; ++i)
            {
                UISprite item = Sprite(gridObject, "Item " + (i < 10 ? "0" : "") + i, controls, "button", Vector3.zero, 160, 40, 20);
                item.type = UIBasicSprite.Type.Sliced;
                item.color = Color.Lerp(new Color(1f, 0.8f, 0.3f), new Color(0.4f, 0.7f, 1f), i / (float)(ListItems - 1));
                WidgetTools.AddWidgetCollider(item.gameObject, true);
                item.gameObject.AddComponent<UIDragScrollView>().scrollView = view;
            }
            return view;
        }

        static void MakeSlider(GameObject root, RData controls, Vector3 position, WidgetsControlsLog log)
        {
            UISprite back = Sprite(root, "Slider", controls, "white", position, 180, 16, 7);
            back.color = new Color(0.3f, 0.3f, 0.35f, 1f);
            // The bar reads a touch against the fill's corners in its own space: the fill covers
            // the slider from its origin and shows the value by its draw region.
            UISprite fill = Sprite(back.gameObject, "Fill", controls, "white", Vector3.zero, 180, 16, 8);
            fill.color = new Color(0.35f, 0.9f, 0.45f, 1f);
            UISprite thumb = Sprite(back.gameObject, "Thumb", controls, "disc", Vector3.zero, 36, 36, 9);
            UISlider slider = back.gameObject.AddComponent<UISlider>();
            slider.backgroundWidget = back;
            slider.foregroundWidget = fill;
            slider.thumb = thumb.transform;
            slider.value = 0.2f;
            slider.onChange.Add(new EventDelegate(log, "OnSliderChange"));
            WidgetTools.AddWidgetCollider(back.gameObject, true);
        }

        static void MakeToggle(GameObject root, RData controls, Vector3 position, WidgetsControlsLog log)
        {
            UISprite box = Sprite(root, "Toggle", controls, "button", position, 60, 60, 7);
            box.type = UIBasicSprite.Type.Sliced;
            UISprite check = Sprite(box.gameObject, "Check", controls, "check", Vector3.zero, 48, 48, 8);
            UIToggle toggle = box.gameObject.AddComponent<UIToggle>();
            toggle.activeSprite = check;
            toggle.onChange.Add(new EventDelegate(log, "OnToggleChange"));
            WidgetTools.AddWidgetCollider(box.gameObject, true);
        }

        static void MakeField(GameObject root, RData controls, RData font, Vector3 position, WidgetsControlsLog log)
        {
            UISprite back = Sprite(root, "Field", controls, "button", position, 280, 56, 7);
            back.type = UIBasicSprite.Type.Sliced;
            back.color = new Color(0.85f, 0.85f, 0.9f, 1f);
            UILabel label = Label(back.gameObject, "Text", font, "", Vector3.zero, 250, 40, 8);
            label.fontSize = 28;
            label.color = new Color(0.1f, 0.1f, 0.2f, 1f);
            UIInput input = back.gameObject.AddComponent<UIInput>();
            input.label = label;
            input.changeCallbacks.Add(new EventDelegate(log, "OnInputChange"));
            WidgetTools.AddWidgetCollider(back.gameObject, true);
        }

        static void MakeDragAndDrop(GameObject root, RData controls)
        {
            UISprite container = Sprite(root, "Container", controls, "button", new Vector3(400f, -300f), 200, 90, 7);
            container.type = UIBasicSprite.Type.Sliced;
            container.color = new Color(0.5f, 0.5f, 0.6f, 1f);
            container.gameObject.AddComponent<UIDragDropContainer>();
            WidgetTools.AddWidgetCollider(container.gameObject, true);
            for (int i = 0; i < 2; ++i)
            {
                UISprite item = Sprite(root, "Drop Item " + i, controls, "disc", new Vector3(-40f + 100f * i, -300f), 60, 60, 12);
                item.color = i == 0 ? new Color(1f, 0.55f, 0.2f, 1f) : new Color(0.6f, 0.4f, 1f, 1f);
                item.gameObject.AddComponent<WidgetsDropItem>();
                WidgetTools.AddWidgetCollider(item.gameObject, true);
            }
        }

        static GameObject Child(GameObject parent, string name, Vector3 position)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.layer = UILayer;
            go.transform.localPosition = position;
            return go;
        }

        static UISprite Sprite(GameObject parent, string name, RData atlas, string spriteName, Vector3 position, int width, int height, int depth)
        {
            UISprite sprite = Child(parent, name, position).AddComponent<UISprite>();
            sprite.atlasReference = atlas;
            sprite.spriteName = spriteName;
            sprite.SetDimensions(width, height);
            sprite.depth = depth;
            return sprite;
        }

        static UILabel Label(GameObject parent, string name, RData font, string text, Vector3 position, int width, int height, int depth)
        {
            UILabel label = Child(parent, name, position).AddComponent<UILabel>();
            label.fontReference = font;
            label.text = text;
            label.SetDimensions(width, height);
            label.depth = depth;
            return label;
        }
    }
}
