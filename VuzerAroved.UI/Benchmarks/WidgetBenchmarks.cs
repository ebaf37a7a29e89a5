using System.Collections.Generic;
using DerudTesting;
using VuzerAroved;
using VuzerAroved.UI;
using Text = VuzerAroved.UI.Text;

namespace VuzerArovedUIBenchmarks
{
    // Opening a dropdown of 200 options against building the same list by hand, and relaying
    // out a column of 200 image rows after a width change against placing the rows by hand.
    // Each side draws the same frame (a canvas update). Their canvases stay in the scene, so
    // this class runs after the others of the assembly (its name sorts last).
    public static class WidgetBenchmarks
    {
        const int Options = 200;
        const int Rows = 200;
        const float RowHeight = 20;
        const float FrameTime = 1f / 60f;

        static Canvas MakeCanvas(string name)
        {
            Canvas canvas = new GameObject(name, typeof(RectTransform)).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            return canvas;
        }

        static void ScriptFrame()
        {
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
        }

        static Dropdown MakeDropdown(Canvas canvas)
        {
            Texture2D texture = new Texture2D(4, 4, TextureFormat.RGBA32, false);
            Sprite sprite = Sprite.Create(texture, new Rect(0, 0, 4, 4), new Vector2(0.5f, 0.5f), 100, 0, SpriteMeshType.FullRect, Vector4.zero);
            DefaultControls.Resources resources = new DefaultControls.Resources
            {
                standard = sprite, background = sprite, inputField = sprite, knob = sprite,
                checkmark = sprite, dropdown = sprite, mask = sprite
            };
            GameObject root = DefaultControls.CreateDropdown(resources);
            root.transform.SetParent(canvas.transform, false);
            ((RectTransform)root.transform).anchoredPosition = new Vector2(0, 250);
            Dropdown dropdown = root.GetComponent<Dropdown>();
            Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 14);
            dropdown.itemText.font = font;
            dropdown.captionText.font = font;
            List<string> labels = new List<string>();
            for (int i = 0; i < Options; i++)
                labels.Add("Option " + i);
            dropdown.ClearOptions();
            dropdown.AddOptions(labels);
            return dropdown;
        }

        // The list's delayed destruction waits for 0.15 s of the host's clock: bounded frames.
        static void CloseNow(Dropdown dropdown, Transform parent)
        {
            dropdown.Hide();
            for (int i = 0; i < 30 && parent.Find("Dropdown List") != null; i++)
            {
                Engine.StepTimeFrames(1, 0.05);
                Engine.RunScriptFrames(1, 0.05f);
            }
        }

        static BenchCase DropdownCase()
        {
            Canvas canvas = MakeCanvas("Bench dropdown canvas");
            Dropdown dropdown = MakeDropdown(canvas);
            // A first opening checks the template and gives it its canvas, raycaster and group.
            dropdown.Show();
            Canvas.ForceUpdateCanvases();
            CloseNow(dropdown, dropdown.transform);
            RectTransform template = dropdown.template;
            List<string> labels = new List<string>();
            foreach (Dropdown.OptionData option in dropdown.options)
                labels.Add(option.text);

            System.Action open = () =>
            {
                dropdown.Show();
                Canvas.ForceUpdateCanvases();
                CloseNow(dropdown, dropdown.transform);
            };
            System.Action byHand = () =>
            {
                template.gameObject.SetActive(true);
                GameObject list = (GameObject)Object.Instantiate(template.gameObject);
                list.transform.SetParent(template.parent, false);
                template.gameObject.SetActive(false);
                DropdownItem itemTemplate = list.GetComponentInChildren<DropdownItem>();
                Transform content = itemTemplate.rectTransform.parent;
                for (int i = 0; i < labels.Count; i++)
                {
                    DropdownItem item = Object.Instantiate(itemTemplate);
                    item.rectTransform.SetParent(content, false);
                    item.text.text = labels[i];
                    item.rectTransform.anchoredPosition = new Vector2(0, -RowHeight * i);
                }
                itemTemplate.gameObject.SetActive(false);
                Canvas.ForceUpdateCanvases();
                Object.Destroy(list);
                ScriptFrame();
            };
            return new BenchCase("open a dropdown of 200 options and draw it", open,
                "the list and 200 items instantiated by hand", byHand, 2.0);
        }

        static RectTransform MakeColumn(Canvas canvas, string name, bool grouped)
        {
            RectTransform column = (RectTransform)new GameObject(name, typeof(RectTransform)).transform;
            column.SetParent(canvas.transform, false);
            column.sizeDelta = new Vector2(300, Rows * RowHeight);
            if (grouped)
            {
                VerticalLayoutGroup group = column.gameObject.AddComponent<VerticalLayoutGroup>();
                group.childForceExpandHeight = false;
            }
            for (int i = 0; i < Rows; i++)
            {
                GameObject row = new GameObject("Row " + i, typeof(RectTransform));
                row.transform.SetParent(column, false);
                row.AddComponent<CanvasRenderer>();
                row.AddComponent<Image>();
                if (grouped)
                {
                    LayoutElement element = row.AddComponent<LayoutElement>();
                    element.minHeight = RowHeight;
                    element.preferredHeight = RowHeight;
                }
            }
            return column;
        }

        static BenchCase ColumnCase()
        {
            RectTransform grouped = MakeColumn(MakeCanvas("Bench column canvas"), "Bench column", true);
            RectTransform plain = MakeColumn(MakeCanvas("Bench plain column canvas"), "Bench plain column", false);
            Canvas.ForceUpdateCanvases();
            float groupedWidth = 300, plainWidth = 300;
            System.Action relayout = () =>
            {
                groupedWidth = groupedWidth > 300 ? 300 : 310;
                grouped.sizeDelta = new Vector2(groupedWidth, grouped.sizeDelta.y);
                Canvas.ForceUpdateCanvases();
            };
            System.Action byHand = () =>
            {
                plainWidth = plainWidth > 300 ? 300 : 310;
                plain.sizeDelta = new Vector2(plainWidth, plain.sizeDelta.y);
                for (int i = 0; i < Rows; i++)
                {
                    RectTransform row = (RectTransform)plain.GetChild(i);
                    row.SetInsetAndSizeFromParentEdge(RectTransform.Edge.Left, 0, plainWidth);
                    row.SetInsetAndSizeFromParentEdge(RectTransform.Edge.Top, RowHeight * i, RowHeight);
                }
                Canvas.ForceUpdateCanvases();
            };
            return new BenchCase("relayout a column of 200 image rows and draw it", relayout,
                "the 200 rows placed by SetInsetAndSizeFromParentEdge", byHand, 3.0);
        }

        public static BenchCase[] Cases()
        {
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(800, 600);
            Engine.SetCanvasScreenSize(800, 600);
            Engine.UseTestFonts();
            return new[] { DropdownCase(), ColumnCase() };
        }
    }
}
