using System.Collections.Generic;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.UI;

namespace TolvarVirtualScrollListBenchmarks
{
    // A glide frame of a 1,000-entry list showing 10 rows (glide, clamp, centre search over the
    // records, scrollbar handle, a row recycled now and then, canvas update and draw) beside a
    // script loop that moves the same rows as far and re-places one row when one leaves, with
    // the same frame step and the same draw. Headless GLES at 800 x 600. Run by the engine
    // host's bench mode (make bench).
    public static class ListBenchmarks
    {
        const int Entries = 1000;
        const int Shown = 10;
        const float Row = 30f;
        const float FrameTime = 1f / 60f;
        const int Width = 800;
        const int Height = 600;

        static Canvas MakeCanvas(string name)
        {
            Canvas canvas = new GameObject(name, typeof(RectTransform)).AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            CanvasScaler scaler = canvas.gameObject.AddComponent<CanvasScaler>();
            scaler.referenceResolution = new Vector2(Width, Height);
            return canvas;
        }

        static Image MakeImage(GameObject gameObject, Vector2 size)
        {
            gameObject.AddComponent<CanvasRenderer>();
            Image image = gameObject.AddComponent<Image>();
            image.rectTransform.sizeDelta = size;
            return image;
        }

        static void Draw()
        {
            Engine.ClearBackBuffer(0f, 0f, 0f, 1f);
            Engine.UpdateCanvases();
            Engine.RenderCanvasOverlays(0);
        }

        static void Frame()
        {
            Engine.StepTimeFrames(1, FrameTime);
            Engine.RunScriptFrames(1, FrameTime);
            Draw();
        }

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!Engine.StartGraphics(Width, Height) || Engine.LoadShaders(Engine.ContentShadersFolder()) != "")
            {
                System.Console.WriteLine("virtual list benchmarks: no headless GLES device; skipped");
                return cases.ToArray();
            }
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
            Engine.SetCanvasScreenSize(Width, Height);

            GameObject holder = new GameObject("Bench row holder", typeof(RectTransform));
            holder.SetActive(false);
            GameObject prefab = new GameObject("Bench row", typeof(RectTransform));
            prefab.transform.SetParent(holder.transform, false);
            MakeImage(prefab, new Vector2(280, Row - 2f));
            prefab.AddComponent<VirtualScrollItem>();
            Engine.EnsureScriptAsset(typeof(TolvarEngineScreenManagerTests.PrefabLoader));
            Engine.EnsureScriptAsset(typeof(CoroutineManager));
            TolvarEngineScreenManagerTests.PrefabLoader loader = (TolvarEngineScreenManagerTests.PrefabLoader)Engine.AddScriptComponent(Engine.CreateGameObject("Bench loader"), typeof(TolvarEngineScreenManagerTests.PrefabLoader));
            loader.Assets["bench row"] = prefab;
            Data.RegisterDataLoader(loader);
            RData row = new RData("Lists", "Bench row", typeof(GameObject));
            row.RDataGUID = "bench row";

            Canvas canvas = MakeCanvas("Bench list canvas");
            GameObject listObject = new GameObject("Bench list", typeof(RectTransform));
            listObject.SetActive(false);
            listObject.transform.SetParent(canvas.transform, false);
            GameObject mask = new GameObject("Mask", typeof(RectTransform));
            mask.transform.SetParent(listObject.transform, false);
            ((RectTransform)mask.transform).sizeDelta = new Vector2(300, Row * (Shown - 2));
            mask.AddComponent<RectMask2D>();
            GameObject bar = new GameObject("Scrollbar", typeof(RectTransform));
            bar.transform.SetParent(canvas.transform, false);
            ((RectTransform)bar.transform).sizeDelta = new Vector2(16, Row * (Shown - 2));
            MakeImage(bar, new Vector2(16, Row * (Shown - 2)));
            bar.AddComponent<Scrollbar>();
            bar.AddComponent<VirtualScrollbarVertical>();
            VirtualScrollListConfig config = listObject.AddComponent<VirtualScrollListConfig>();
            config.m_ListObject = listObject;
            config.m_CanvasTransform = canvas.transform;
            config.Mask = mask;
            config.MaxDisplayCount = Shown;
            config.UseScrollbar = true;
            config.m_ScrollbarObject = bar;
            config.AutoHideScrollbar = false;
            listObject.AddComponent<DefaultVirtualScrollListController>();
            listObject.AddComponent<ScrollListViewport>();
            listObject.AddComponent<VirtualScrollListItemContainer>();
            listObject.AddComponent<VirtualScrollerControllerVertical>();
            listObject.AddComponent<DefaultPositioningBehaviour>();
            listObject.AddComponent<VerticalScrollBehaviour>();
            VirtualScrollDragInput input = listObject.AddComponent<VirtualScrollDragInput>();
            MomentumDragBehaviour drag = listObject.AddComponent<MomentumDragBehaviour>();
            drag.Deceleration = 50f;
            ElasticBoundsClampBehaviour clamp = listObject.AddComponent<ElasticBoundsClampBehaviour>();
            clamp.Tolerance = 0.2f;
            VirtualScrollList list = listObject.AddComponent<VirtualScrollList>();
            listObject.SetActive(true);
            list.PreloadRData(new List<RData> { row });
            for (int i = 0; i < 5; i++)
                Frame();
            for (int i = 0; i < Entries; i++)
                list.AddItem(new VirtualScrollEntry(row, i));
            for (int i = 0; i < 5; i++)
                Frame();
            IVirtualScrollListItemContainer container = list.GetListComponent<IVirtualScrollListItemContainer>() ?? config.ItemContainer<IVirtualScrollListItemContainer>();

            // A flick each time the last glide ended (400 units a second, a few seconds of glide),
            // down the list and back up near its ends.
            float direction = 1f;
            float moved = 0f;
            int glideFrames = 0;
            VuzerAroved.EventSystems.PointerEventData e = new VuzerAroved.EventSystems.PointerEventData(null);
            System.Action glide = () =>
            {
                if (!drag.IsGliding)
                {
                    float y = container.LocalPosition.y;
                    if (y > container.MaxHeight - 2000f)
                        direction = -1f;
                    else if (y < 2000f)
                        direction = 1f;
                    e.delta = new Vector2(0f, 40f * direction);
                    input.OnDrag(e);
                    e.delta = Vector2.zero;
                    input.OnEndDrag(e);
                }
                float before = container.LocalPosition.y;
                Frame();
                moved += System.Math.Abs(container.LocalPosition.y - before);
                glideFrames++;
            };

            // The anchor: the shown rows as plain images under a mask, their content moved as far
            // by hand, the row that leaves the top re-placed at the bottom (and back).
            Canvas plainCanvas = MakeCanvas("Bench plain canvas");
            GameObject plainMask = new GameObject("Plain mask", typeof(RectTransform));
            plainMask.transform.SetParent(plainCanvas.transform, false);
            ((RectTransform)plainMask.transform).sizeDelta = new Vector2(300, Row * (Shown - 2));
            plainMask.AddComponent<RectMask2D>();
            RectTransform plainContent = (RectTransform)new GameObject("Plain content", typeof(RectTransform)).transform;
            plainContent.SetParent(plainMask.transform, false);
            List<RectTransform> rows = new List<RectTransform>();
            for (int i = 0; i < Shown; i++)
            {
                GameObject plainRow = new GameObject("Plain row", typeof(RectTransform));
                plainRow.transform.SetParent(plainContent, false);
                MakeImage(plainRow, new Vector2(280, Row - 2f));
                plainRow.transform.localPosition = new Vector3(0f, -Row * 0.5f - Row * i, 0f);
                rows.Add((RectTransform)plainRow.transform);
            }
            float offset = 0f;
            System.Action byHand = () =>
            {
                float step = glideFrames > 0 ? moved / glideFrames : Row * 0.25f;
                offset += step;
                plainContent.localPosition = new Vector3(0f, offset, 0f);
                if (rows[0].localPosition.y + offset > Row * Shown * 0.5f)
                {
                    RectTransform first = rows[0];
                    rows.RemoveAt(0);
                    first.localPosition = rows[rows.Count - 1].localPosition - new Vector3(0f, Row, 0f);
                    rows.Add(first);
                }
                Engine.StepTimeFrames(1, FrameTime);
                Engine.RunScriptFrames(1, FrameTime);
                Draw();
            };
            for (int i = 0; i < 60; i++)
                glide();
            System.Console.WriteLine("{0,-48} {1,8:F2} units a frame, {2} rows made", "virtual list glide", moved / glideFrames,
                                     listObject.GetComponentsInChildren<VirtualScrollItem>(true).Length);
            // Both canvases draw in both cases; each case moves only its own content.
            cases.Add(new BenchCase("glide frame of a 1,000-entry virtual list showing 10 rows", glide,
                "the same rows moved as far by a script loop, one re-placed, same draw", byHand, 1.5));
            return cases.ToArray();
        }
    }
}
