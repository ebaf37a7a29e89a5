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

        // Rows are this much wider than the mask and this much shorter than a row step; the
        // mask shows two rows fewer than the list holds.
        const float RowWidth = 280f;
        const float MaskWidth = 300f;
        const float RowGap = 2f;
        const float ScrollbarWidth = 16f;
        const int FramesToSettle = 5;
        const int WarmUpGlides = 60;
        // A flick: the drag's delta, and how near an end (in units) the flicks turn round.
        const float FlickDelta = 40f;
        const float TurnDistance = 2000f;
        const float Deceleration = 50f;
        const float ClampTolerance = 0.2f;

        static float MaskHeight { get { return Row * (Shown - 2); } }

        static bool StartEngine()
        {
            if (!Engine.StartGraphics(Width, Height) || Engine.LoadShaders(Engine.ContentShadersFolder()) != "")
                return false;
            Engine.EnsureScreen();
            Engine.EnsureApplicationManagers();
            Engine.SetScreenSize(Width, Height);
            Engine.SetCanvasScreenSize(Width, Height);
            return true;
        }

        // The row prefab, served by a data loader under its own reference.
        static RData RegisterRowPrefab()
        {
            GameObject holder = new GameObject("Bench row holder", typeof(RectTransform));
            holder.SetActive(false);
            GameObject prefab = new GameObject("Bench row", typeof(RectTransform));
            prefab.transform.SetParent(holder.transform, false);
            MakeImage(prefab, new Vector2(RowWidth, Row - RowGap));
            prefab.AddComponent<VirtualScrollItem>();
            Engine.EnsureScriptAsset(typeof(TolvarEngineScreenManagerTests.PrefabLoader));
            Engine.EnsureScriptAsset(typeof(CoroutineManager));
            TolvarEngineScreenManagerTests.PrefabLoader loader = (TolvarEngineScreenManagerTests.PrefabLoader)Engine.AddScriptComponent(Engine.CreateGameObject("Bench loader"), typeof(TolvarEngineScreenManagerTests.PrefabLoader));
            loader.Assets["bench row"] = prefab;
            Data.RegisterDataLoader(loader);
            RData row = new RData("Lists", "Bench row", typeof(GameObject));
            row.RDataGUID = "bench row";
            return row;
        }

        // The measured list, filled, and its glide: a flick each time the last glide ended (400
        // units a second, a few seconds of glide), down the list and back up near its ends.
        sealed class GlidingList
        {
            public GameObject listObject;
            VirtualScrollDragInput m_Input;
            MomentumDragBehaviour m_Drag;
            IVirtualScrollListItemContainer m_Container;
            float m_Direction = 1f;
            readonly VuzerAroved.EventSystems.PointerEventData m_Event = new VuzerAroved.EventSystems.PointerEventData(null);
            public float moved;
            public int glideFrames;

            public GlidingList(RData row)
            {
                Canvas canvas = MakeCanvas("Bench list canvas");
                listObject = new GameObject("Bench list", typeof(RectTransform));
                listObject.SetActive(false);
                listObject.transform.SetParent(canvas.transform, false);
                GameObject mask = new GameObject("Mask", typeof(RectTransform));
                mask.transform.SetParent(listObject.transform, false);
                ((RectTransform)mask.transform).sizeDelta = new Vector2(MaskWidth, MaskHeight);
                mask.AddComponent<RectMask2D>();
                GameObject bar = new GameObject("Scrollbar", typeof(RectTransform));
                bar.transform.SetParent(canvas.transform, false);
                ((RectTransform)bar.transform).sizeDelta = new Vector2(ScrollbarWidth, MaskHeight);
                MakeImage(bar, new Vector2(ScrollbarWidth, MaskHeight));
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
                m_Input = listObject.AddComponent<VirtualScrollDragInput>();
                m_Drag = listObject.AddComponent<MomentumDragBehaviour>();
                m_Drag.Deceleration = Deceleration;
                ElasticBoundsClampBehaviour clamp = listObject.AddComponent<ElasticBoundsClampBehaviour>();
                clamp.Tolerance = ClampTolerance;
                VirtualScrollList list = listObject.AddComponent<VirtualScrollList>();
                listObject.SetActive(true);
                list.PreloadRData(new List<RData> { row });
                for (int i = 0; i < FramesToSettle; i++)
                    Frame();
                for (int i = 0; i < Entries; i++)
                    list.AddItem(new VirtualScrollEntry(row, i));
                for (int i = 0; i < FramesToSettle; i++)
                    Frame();
                m_Container = list.GetListComponent<IVirtualScrollListItemContainer>() ?? config.ItemContainer<IVirtualScrollListItemContainer>();
            }

            public void Glide()
            {
                if (!m_Drag.IsGliding)
                {
                    float y = m_Container.LocalPosition.y;
                    if (y > m_Container.MaxHeight - TurnDistance)
                        m_Direction = -1f;
                    else if (y < TurnDistance)
                        m_Direction = 1f;
                    m_Event.delta = new Vector2(0f, FlickDelta * m_Direction);
                    m_Input.OnDrag(m_Event);
                    m_Event.delta = Vector2.zero;
                    m_Input.OnEndDrag(m_Event);
                }
                float before = m_Container.LocalPosition.y;
                Frame();
                moved += System.Math.Abs(m_Container.LocalPosition.y - before);
                glideFrames++;
            }
        }

        // The anchor: the shown rows as plain images under a mask, their content moved as far by
        // hand, the row that leaves the top re-placed at the bottom (and back).
        sealed class PlainRows
        {
            readonly RectTransform m_Content;
            readonly List<RectTransform> m_Rows = new List<RectTransform>();
            float m_Offset;

            public PlainRows()
            {
                Canvas plainCanvas = MakeCanvas("Bench plain canvas");
                GameObject plainMask = new GameObject("Plain mask", typeof(RectTransform));
                plainMask.transform.SetParent(plainCanvas.transform, false);
                ((RectTransform)plainMask.transform).sizeDelta = new Vector2(MaskWidth, MaskHeight);
                plainMask.AddComponent<RectMask2D>();
                m_Content = (RectTransform)new GameObject("Plain content", typeof(RectTransform)).transform;
                m_Content.SetParent(plainMask.transform, false);
                for (int i = 0; i < Shown; i++)
                {
                    GameObject plainRow = new GameObject("Plain row", typeof(RectTransform));
                    plainRow.transform.SetParent(m_Content, false);
                    MakeImage(plainRow, new Vector2(RowWidth, Row - RowGap));
                    plainRow.transform.localPosition = new Vector3(0f, -Row * 0.5f - Row * i, 0f);
                    m_Rows.Add((RectTransform)plainRow.transform);
                }
            }

            public void Move(float step)
            {
                m_Offset += step;
                m_Content.localPosition = new Vector3(0f, m_Offset, 0f);
                if (m_Rows[0].localPosition.y + m_Offset > Row * Shown * 0.5f)
                {
                    RectTransform first = m_Rows[0];
                    m_Rows.RemoveAt(0);
                    first.localPosition = m_Rows[m_Rows.Count - 1].localPosition - new Vector3(0f, Row, 0f);
                    m_Rows.Add(first);
                }
                Engine.StepTimeFrames(1, FrameTime);
                Engine.RunScriptFrames(1, FrameTime);
                Draw();
            }
        }

        public static BenchCase[] Cases()
        {
            List<BenchCase> cases = new List<BenchCase>();
            if (!StartEngine())
            {
                System.Console.WriteLine("virtual list benchmarks: no headless GLES device; skipped");
                return cases.ToArray();
            }
            RData row = RegisterRowPrefab();
            GlidingList list = new GlidingList(row);
            PlainRows plain = new PlainRows();
            // The hand-moved rows go as far a frame as the list glided on average (a quarter row
            // before any glide is measured).
            System.Action byHand = () => plain.Move(list.glideFrames > 0 ? list.moved / list.glideFrames : Row * 0.25f);
            for (int i = 0; i < WarmUpGlides; i++)
                list.Glide();
            System.Console.WriteLine("{0,-48} {1,8:F2} units a frame, {2} rows made", "virtual list glide", list.moved / list.glideFrames,
                                     list.listObject.GetComponentsInChildren<VirtualScrollItem>(true).Length);
            // Both canvases draw in both cases; each case moves only its own content.
            cases.Add(new BenchCase("glide frame of a 1,000-entry virtual list showing 10 rows", list.Glide,
                "the same rows moved as far by a script loop, one re-placed, same draw", byHand, 1.5));
            return cases.ToArray();
        }
    }
}
