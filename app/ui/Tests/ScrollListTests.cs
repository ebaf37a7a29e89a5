using System.Collections.Generic;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace AppUiTests
{
    // A view that counts how often it goes into and comes out of its pool.
    public class CountingView : ScrollableRenderer
    {
        public static int pooled;
        public static int unpooled;
        public override void OnPool() { base.OnPool(); pooled++; }
        public override void OnUnPool(object data) { base.OnUnPool(data); unpooled++; }
    }

    // A view drawn as one quad whose colour steps with its entry's number ("entry 10" is white).
    public class ColouredView : ScrollableRenderer
    {
        public UITexture quad;

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            int number = int.Parse(((string)data).Substring("entry ".Length), System.Globalization.CultureInfo.InvariantCulture);
            quad.color = number == 10 ? Color.white : Color.Lerp(Color.red, Color.blue, number / 20f);
        }
    }

    // A row of a single-selection list drawn as one quad of its own colour; its toggle is what
    // a tap on the row clicks.
    public class ColouredRowView : ToggleScrollListContent
    {
        public UITexture quad;
        public int row = -1;

        public static Color32 Colour(int row) { return new Color32((byte)(30 + row * 19), (byte)(230 - row * 17), (byte)(row % 2 == 0 ? 60 : 200), 255); }

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            row = (int)data;
            quad.color = Colour(row);
        }

        public override void OnSelectionChanged() { Report(row); }
    }

    // A horizontal list on a 1024 x 768 screen: its camera sees 1024 units, entries are 100 x 50
    // with no padding, so entry i stands at x = 100 i.
    [TestFixture]
    public class ScrollListTests : UiKitFixture
    {
        UIScrollList list;
        Camera listCamera;
        UIScrollBar bar;
        RData viewPrefab;

        [SetUp]
        public void MakeList()
        {
            foreach (System.Type type in new[] { typeof(UIScrollList), typeof(UIScrollListWheel), typeof(ToggleScrollList), typeof(ItemScrollListContent), typeof(DragAndDropScrollList), typeof(ScrollableRendererDrag), typeof(DragAndDropScrollListContent), typeof(UIToggle), typeof(UILabel), typeof(CountingView), typeof(UIWidget), typeof(UIDraggableScrollCamera), typeof(UIViewport), typeof(UIScrollBar), typeof(SpringPosition), typeof(UISprite), typeof(DragAndDropItem), typeof(UIDragScrollCamera) })
                Engine.EnsureScriptAsset(type);
            Engine.SetScreenSize(1024, 768);
            CountingView.pooled = 0;
            CountingView.unpooled = 0;
            viewPrefab = ViewPrefab("View", 100, 50);
        }

        RData ViewPrefab(string name, int width, int height)
        {
            return ViewPrefab<CountingView>(name, width, height, view => { });
        }

        // The prefab is made inactive once dressed, so its copies wake in the list's pools.
        RData ViewPrefab<T>(string name, int width, int height, System.Action<T> dress) where T : ScrollableRenderer
        {
            GameObject prefab = Make(name + " prefab");
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = width;
            guide.height = height;
            T view = Add<T>(prefab);
            view.SizorGuide = guide;
            dress(view);
            Engine.ActivateGameObject(prefab, false);
            loader.Assets[name] = prefab;
            return Reference(name);
        }

        // The list's fields are set before it wakes: its Awake links the camera.
        UIScrollList Build(bool vertical = false, ScrollConstraint constraint = ScrollConstraint.EntryCenters, bool withBar = false, bool wheel = false, bool toggles = false, bool dragList = false)
        {
            GameObject host = Make("list host");
            GameObject cameraObject = new GameObject("list camera");
            Engine.SetParentOfGameObject(cameraObject, host);
            listCamera = cameraObject.AddComponent<Camera>();
            Add<UIDraggableScrollCamera>(cameraObject);
            UIViewport viewport = Add<UIViewport>(cameraObject);
            viewport.sourceCamera = listCamera;
            if (dragList)
            {
                // The corners only bound the drag's ranges: the viewport itself stays off, so
                // it leaves the camera's rectangle alone.
                viewport.enabled = false;
                viewport.topLeft = Make("view top left").transform;
                viewport.topLeft.position = new Vector3(-512f, 384f, 0f);
                viewport.bottomRight = Make("view bottom right").transform;
                viewport.bottomRight.position = new Vector3(512f, -384f, 0f);
            }
            GameObject listObject = new GameObject("list");
            Engine.SetParentOfGameObject(listObject, host);
            Engine.ActivateGameObject(listObject, false);
            list = dragList ? Add<DragAndDropScrollList>(listObject) : toggles ? Add<ToggleScrollList>(listObject) : wheel ? Add<UIScrollListWheel>(listObject) : Add<UIScrollList>(listObject);
            if (wheel)
                ((UIScrollListWheel)list).m_Wheel = true;
            list.m_ScrollCamera = listCamera;
            list.m_Vertical = vertical;
            list.m_Constraint = constraint;
            if (withBar)
            {
                GameObject barObject = new GameObject("bar");
                Engine.SetParentOfGameObject(barObject, host);
                bar = Add<UIScrollBar>(barObject);
                list.m_ScrollBar = bar;
            }
            Engine.ActivateGameObject(listObject, true);
            Frames(1);
            return list;
        }

        List<DataModelScroll> Entries(int count)
        {
            return Enumerable.Range(0, count).Select(i => new DataModelScroll(viewPrefab, "entry " + i)).ToList();
        }

        void Fill(int count, int max, int start = 0, int strength = 0)
        {
            list.InitScrollList(start, strength, max, Entries(count), null);
            FramesUntil(() => list.IsInited, "the fill");
            CheckInvariants();
        }

        // After every operation: the window's size, views on exactly the window, idle views
        // inactive in their own prefab's pool under the pool root.
        void CheckInvariants(int max = 20)
        {
            List<ChildData> children = list.Children;
            Assert.AreEqual(System.Math.Min(children.Count, max), list.QtyToDisplay, "QtyToDisplay");
            for (int i = 0; i < children.Count; i++)
            {
                int offset = UIScrollListWheel.Mod(i - list.IndexStart, children.Count);
                bool inWindow = list.IndexStart <= list.IndexEnd ? i >= list.IndexStart && i <= list.IndexEnd : offset < list.QtyToDisplay;
                ScrollableRenderer view = children[i].Renderer;
                Assert.AreEqual(inWindow, view != null, "entry " + i + " has a view exactly inside the window " + list.IndexStart + ".." + list.IndexEnd);
                if (view != null)
                {
                    Assert.IsTrue(view.gameObject.activeSelf, "a shown view is active");
                    Assert.AreSame(list.transform, view.transform.parent);
                    Assert.AreSame(children[i].DataModel.Data, view.DataModel);
                }
            }
            foreach (KeyValuePair<RData, PoolData> pool in list.Pools)
            {
                foreach (ScrollableRenderer idle in pool.Value.Renderers)
                {
                    Assert.IsFalse(idle.gameObject.activeSelf, "an idle view is inactive");
                    Assert.AreSame(list.PoolRoot, idle.transform.parent);
                    Assert.AreEqual(pool.Key, idle.m_RDataRef, "an idle view sits in its own prefab's pool");
                }
            }
        }

        void MoveCameraTo(float x, float y = 0f)
        {
            list.ScrolledTransform.localPosition = new Vector3(x, y, 0f);
            Frames(1);
            CheckInvariants();
        }

        [Test]
        public void ThirtyEntriesAtMostTwentyMakeTwentyOneViewsOverThreeFrames()
        {
            Build();
            list.InitScrollList(0, 20, Entries(30), null);
            Assert.AreEqual(10, list.PoolRoot.childCount, "the first batch in the call's frame");
            Frames(1);
            Assert.AreEqual(20, list.PoolRoot.childCount);
            Frames(1);
            FramesUntil(() => list.IsInited, "the fill");
            CheckInvariants();
            Assert.AreEqual(21, list.Pools[viewPrefab].CreatedCount);
            Assert.AreEqual(1, list.Pools[viewPrefab].Renderers.Count, "one idle view beside the twenty shown");
            Assert.AreEqual(1900f, list.Children[19].Position.x);
            Assert.AreEqual(-384f + 25f, list.Children[19].Position.y, "bottom edges on the view's bottom edge");
        }

        [Test]
        public void AFlingSlidesTheWindowOncePerEntryAndStopsAtBothEnds()
        {
            Build();
            Fill(30, 20);
            int pooledBefore = CountingView.pooled;
            MoveCameraTo(1500f);
            Assert.AreEqual(15, list.IndexCenter);
            Assert.AreEqual(6, list.IndexStart, "the window reaches half of itself ahead of the centre (to 25)");
            Assert.AreEqual(6, CountingView.pooled - pooledBefore, "one view back to its pool per slide");
            MoveCameraTo(2900f);
            Assert.AreEqual(29, list.IndexCenter);
            Assert.AreEqual(10, list.IndexStart, "the window ends at the last entry");
            MoveCameraTo(5000f);
            Assert.AreEqual(10, list.IndexStart);
            MoveCameraTo(0f);
            Assert.AreEqual(0, list.IndexCenter);
            Assert.AreEqual(0, list.IndexStart);
            MoveCameraTo(-800f);
            Assert.AreEqual(0, list.IndexStart);
        }

        [Test]
        public void ShortContentInViewInsideFreezesTheDragAndClampsToTheLowBound()
        {
            Build(constraint: ScrollConstraint.ViewInside);
            Fill(3, 20);
            Assert.IsTrue(list.AllRenderCanBeDisplay());
            Assert.IsTrue(list.FreezeDrag);
            Vector2 limits = list.CamBorderConstraint();
            Assert.Greater(limits.x, limits.y, "the limits cross");
            list.ScrollTo(2, 200f);
            Assert.AreEqual(limits.x, list.SpringPos.target.x, 1e-4f);
        }

        // Entries of 100 x 50 drawn as 90 x 40 quads; the list camera draws into a 64 x 64 target,
        // read back and compared with Goldens/ListAtEntryTen.png (llvmpipe, tolerance 2).
        [Test]
        public void AListScrolledToEntryTenDrawsItInTheMiddle()
        {
            const int size = 64;
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
            Engine.EnsureScriptAsset(typeof(ColouredView));
            Engine.EnsureScriptAsset(typeof(UITexture));
            Engine.EnsureScriptAsset(typeof(UIPanel));
            Material material = RenderedFrame.WhiteMaterial();
            viewPrefab = ViewPrefab<ColouredView>("Coloured", 100, 50, view =>
            {
                GameObject quadObject = new GameObject("quad");
                Engine.SetParentOfGameObject(quadObject, view.gameObject);
                view.quad = Add<UITexture>(quadObject);
                view.quad.material = material;
                view.quad.SetDimensions(90, 40);
            });
            Build();
            Add<UIPanel>(list.transform.parent.gameObject);
            Fill(30, 20);
            list.ScrollTo(10, 20f);
            FramesUntil(() => list.SpringPos == null || !list.SpringPos.enabled, "the scroll to entry 10");
            Frames(1);
            // The list moves its camera along x only: it is made to look at the row of entries
            // from in front, three entries wide, so that entry 10 sits where the camera stands.
            float row = list.GetComponentsInChildren<UITexture>()[0].transform.position.y;
            listCamera.transform.position = new Vector3(listCamera.transform.position.x, row, -10f);
            listCamera.orthographic = true;
            listCamera.orthographicSize = 160f;
            listCamera.nearClipPlane = 0.1f;
            listCamera.farClipPlane = 100f;
            string result = RenderedFrame.Compare(listCamera, size, "ListAtEntryTen.png");
            RenderedFrame.Destroy(material);
            Assert.AreEqual("", result);
        }

        // ---- A list of rows seen through its window, as the sound lists are ----------------

        // Rows 600 x 128 (quads 600 x 112) in a vertical list whose camera sees 768 units, read
        // back at 8 units a pixel: centred on its first row, as the list opens, the view shows
        // rows 0 to 2 whole, and up to six rows would fit in it.
        const int RowHeight = 128, QuadHeight = 112, ReadWidth = 128, ReadHeight = 96;

        ToggleScrollList RowList(int rows, int preselected, ScrollConstraint constraint = ScrollConstraint.EntryCenters,
                                 int startIndex = 0, int startStrength = 0)
        {
            viewPrefab = ViewPrefab<ColouredRowView>("Row", 600, RowHeight, view =>
            {
                GameObject quadObject = new GameObject("quad");
                Engine.SetParentOfGameObject(quadObject, view.gameObject);
                view.quad = Add<UITexture>(quadObject);
                view.quad.material = rowMaterial;
                view.quad.SetDimensions(600, QuadHeight);
                view.m_Toggle = Add<UIToggle>(view.gameObject);
                view.m_Toggle.instantTween = true;
            });
            Build(vertical: true, constraint: constraint, toggles: true);
            Add<UIPanel>(list.transform.parent.gameObject);
            listCamera.orthographic = true;
            listCamera.orthographicSize = 384f;
            // The list puts its camera in its own plane: it sees both sides of it, as the
            // screens' list cameras do.
            listCamera.nearClipPlane = -10f;
            listCamera.farClipPlane = 10f;
            ToggleScrollList rowsList = (ToggleScrollList)list;
            // As the recordings' screen opens on the entry its frame already plays; with none
            // (-1) it neither selects nor scrolls.
            rowsList.InitScrollList(startIndex, startStrength, 20, Enumerable.Range(0, rows).Select(i => new DataModelScroll(viewPrefab, i)).ToList(), () =>
            {
                if (preselected == -1)
                    return;
                rowsList.SetSelectedIndex(preselected);
                rowsList.ScrollTo(rowsList.PositionOf(preselected), 10f);
            });
            FramesUntil(() => list.IsInited, "the fill");
            Settle();
            return rowsList;
        }

        Material rowMaterial;

        // Until the camera rests: springs and momentum spent.
        void Settle()
        {
            Vector3 last = new Vector3(float.NaN, 0f, 0f);
            FramesUntil(() =>
            {
                Vector3 now = list.ScrolledTransform.localPosition;
                bool still = (now - last).sqrMagnitude < 1e-4f && (list.SpringPos == null || !list.SpringPos.enabled);
                last = now;
                return still;
            }, "the list comes to rest", 400);
        }

        // The pixel lines of the view's middle column that show each row's colour.
        Dictionary<int, List<int>> RowLines(int rows)
        {
            listCamera.clearFlags = CameraClearFlags.SolidColor;
            listCamera.backgroundColor = Color.black;
            Color32[] pixels = Engine.RenderAndReadBack(listCamera, ReadWidth, ReadHeight);
            Dictionary<int, List<int>> lines = new Dictionary<int, List<int>>();
            for (int y = 0; y < ReadHeight; ++y)
            {
                Color32 p = pixels[y * ReadWidth + ReadWidth / 2];
                for (int row = 0; row < rows; ++row)
                {
                    Color32 c = ColouredRowView.Colour(row);
                    if (System.Math.Abs(p.r - c.r) <= 3 && System.Math.Abs(p.g - c.g) <= 3 && System.Math.Abs(p.b - c.b) <= 3)
                    {
                        if (!lines.ContainsKey(row))
                            lines[row] = new List<int>();
                        lines[row].Add(y);
                    }
                }
            }
            return lines;
        }

        // A finger's swipe over the list, `units` upward (negative: downward), then let go.
        void Swipe(float units)
        {
            UIDraggableScrollCamera drag = list.DragCamera;
            drag.Press(true);
            for (int i = 0; i < 4; ++i)
            {
                drag.Drag(new Vector2(0f, units / 3f));
                Frames(1);
            }
            drag.Press(false);
            Settle();
        }

        // Swipes toward `row` until the view shows it whole; false when it never does.
        bool BringIntoView(int row, int rows)
        {
            for (int attempt = 0; attempt < 24; ++attempt)
            {
                Dictionary<int, List<int>> lines = RowLines(rows);
                if (lines.ContainsKey(row) && lines[row].Count >= QuadHeight / 8)
                    return true;
                bool below = lines.Keys.Any(shown => shown > row);
                Swipe(below ? -RowHeight : RowHeight);
            }
            return false;
        }

        // The headless device, the shaders and the row views' scripts the drawn lists need; the
        // rows' material is the caller's to destroy.
        void StartRowDrawing()
        {
            Assert.IsTrue(Engine.StartGraphics(16, 16), "the headless OpenGL ES device");
            Assert.AreEqual("", Engine.LoadShaders("Shaders"));
            foreach (System.Type type in new[] { typeof(ColouredRowView), typeof(UITexture), typeof(UIPanel) })
                Engine.EnsureScriptAsset(type);
            rowMaterial = RenderedFrame.WhiteMaterial();
        }

        // Each row of a list that opens on a chosen row can be swiped into view and tapped, on
        // the screen's first visit (its frame plays the first row) and on the next one (the row
        // chosen last): four and five rows would fit in the view, yet it opens on the first with
        // the last ones out of it; twelve do not fit.
        [TestCase(4)]
        [TestCase(5)]
        [TestCase(12)]
        public void EveryRowCanBeSwipedIntoViewAndChosenOnBothVisits(int rows)
        {
            StartRowDrawing();
            try
            {
                int preselected = 0;
                foreach (string visit in new[] { "first visit", "second visit" })
                {
                    ToggleScrollList rowsList = RowList(rows, preselected);
                    Assert.AreEqual(preselected, rowsList.SelectedIndex, visit);
                    Assert.IsTrue(RowLines(rows).ContainsKey(preselected), visit + ": the row chosen before is shown");
                    for (int row = 0; row < rows; ++row)
                    {
                        Assert.IsTrue(BringIntoView(row, rows), visit + ": row " + row + " of " + rows + " is never shown whole");
                        ColouredRowView view = rowsList.Children[row].Renderer as ColouredRowView;
                        Assert.IsNotNull(view, visit + ": row " + row + " shown has its view");
                        // A tap on the row already chosen would take the choice back.
                        if (rowsList.SelectedIndex != row)
                            view.m_Toggle.gameObject.SendMessage("OnClick");
                        Frames(1);
                        Assert.AreEqual(row, rowsList.SelectedIndex, visit + ": row " + row + " tapped is chosen");
                    }
                    preselected = rowsList.SelectedIndex;
                    Engine.DestroyImmediate(list.transform.parent.gameObject.GetInstanceID());
                    Frames(1);
                }
            }
            finally
            {
                RenderedFrame.Destroy(rowMaterial);
            }
        }

        // Three rows in a view of six, kept inside the view: opened on any row, the list stands
        // where it stands opened on none, its first row against the view's top edge.
        [TestCase(0)]
        [TestCase(1)]
        [TestCase(2)]
        public void AShortListOpenedOnAnyRowStandsAtTheTopAsOpenedOnNone(int preselected)
        {
            StartRowDrawing();
            try
            {
                const int rows = 3;
                Dictionary<int, List<int>>[] shown = new Dictionary<int, List<int>>[2];
                int[] opened = { -1, preselected };
                for (int i = 0; i < 2; ++i)
                {
                    ToggleScrollList rowsList = RowList(rows, opened[i], ScrollConstraint.ViewInside);
                    Assert.AreEqual(opened[i], rowsList.SelectedIndex);
                    shown[i] = RowLines(rows);
                    Engine.DestroyImmediate(list.transform.parent.gameObject.GetInstanceID());
                    Frames(1);
                }
                const int gap = (RowHeight - QuadHeight) / 2 / 8;
                Assert.AreEqual(new[] { 0, 1, 2 }, shown[0].Keys.OrderBy(row => row).ToArray(), "opened on none: every row shown");
                Assert.That(shown[0][0].Min() == gap || shown[0][0].Max() == ReadHeight - 1 - gap, "row 0 against the view's top: " + string.Join(",", shown[0][0]));
                for (int row = 0; row < rows; ++row)
                    Assert.AreEqual(shown[0][row], shown[1].ContainsKey(row) ? shown[1][row] : new List<int>(), "row " + row + " opened on row " + preselected);
            }
            finally
            {
                RenderedFrame.Destroy(rowMaterial);
            }
        }

        // Five rows, shorter than the view, opened at a row by their start index (laid out from
        // that row, or from the first with a spring to it) and by scrolling to that row once
        // filled: they stand and are drawn the same way, the farther rows too.
        [TestCase(2, 0)]
        [TestCase(2, 10)]
        [TestCase(4, 0)]
        [TestCase(4, 10)]
        public void AShortListOpenedAtARowByItsStartIndexStandsAsScrolledToIt(int row, int startStrength)
        {
            StartRowDrawing();
            try
            {
                const int rows = 5;
                Vector3[] stands = new Vector3[2];
                Dictionary<int, List<int>>[] shown = new Dictionary<int, List<int>>[2];
                for (int i = 0; i < 2; ++i)
                {
                    bool byStartIndex = i == 0;
                    RowList(rows, byStartIndex ? -1 : row, ScrollConstraint.ViewInside, byStartIndex ? row : 0, byStartIndex ? startStrength : 0);
                    // Laid out from another row, the entries stand elsewhere: the camera is
                    // compared against the first row.
                    stands[i] = list.ScrolledTransform.localPosition - list.Children[0].Position;
                    shown[i] = RowLines(rows);
                    Engine.DestroyImmediate(list.transform.parent.gameObject.GetInstanceID());
                    Frames(1);
                }
                Assert.AreEqual(stands[1].y, stands[0].y, 1e-3f, "the camera stands from row 0 where scrolling to row " + row + " puts it");
                Assert.AreEqual(Enumerable.Range(0, rows).ToArray(), shown[1].Keys.OrderBy(r => r).ToArray(), "scrolled to row " + row + ": every row shown");
                for (int r = 0; r < rows; ++r)
                    Assert.AreEqual(shown[1][r], shown[0].ContainsKey(r) ? shown[0][r] : new List<int>(), "row " + r + " opened by the start index");
            }
            finally
            {
                RenderedFrame.Destroy(rowMaterial);
            }
        }

        // The same along x: six entries in a view ten wide.
        [Test]
        public void AShortRowOfEntriesOpenedAtTheLastStandsAsScrolledToIt()
        {
            Build(constraint: ScrollConstraint.ViewInside);
            Fill(6, 20, start: 5);
            float opened = list.ScrolledTransform.localPosition.x;
            list.ScrollTo(5, 200f);
            FramesUntil(() => list.SpringPos == null || !list.SpringPos.enabled, "the scroll to entry 5");
            Assert.AreEqual(list.ScrolledTransform.localPosition.x, opened, 1e-3f);
            Assert.AreEqual(list.CamBorderConstraint().x, opened, 1e-3f, "the first entry against the view's left edge");
        }

        [TestCase(-1)]
        [TestCase(5)]
        public void ScrollingToAMissingEntryWarnsAndDoesNotMove(int index)
        {
            Build();
            Fill(5, 20);
            string[] warnings = Logged("WARN", () => list.ScrollTo(index, 10f));
            Assert.AreEqual(1, warnings.Length, string.Join("|", warnings));
            Assert.IsNull(list.SpringPos, "no spring started");
        }

        [Test]
        public void AStartIndexOfTheEntryCountOpensOnTheLastEntry()
        {
            Build();
            Fill(5, 20, start: 5);
            Assert.AreEqual(4, list.IndexCenter);
            Assert.AreEqual(0f, list.Children[4].Position.x, "the start entry stands at the origin");
        }

        [Test]
        public void ASpringStrengthOpensOnTheFirstEntryAndSpringsToTheStart()
        {
            Build();
            Fill(30, 20, start: 12, strength: 10);
            Assert.AreEqual(0f, list.Children[0].Position.x);
            Assert.AreEqual(1200f, list.SpringPos.target.x, 1e-3f);
        }

        [Test]
        public void FillingTwiceWithoutClearOnlyLogsAndClearReturnsEveryView()
        {
            Build();
            Fill(5, 20);
            string[] errors = Logged("ERROR", () => list.InitScrollList(10, Entries(3)));
            Assert.AreEqual(1, errors.Length);
            Assert.AreEqual(5, list.Children.Count);
            Assert.AreEqual(-1, list.FindIndexInChildren("entry 1"), "found by identity, not equality");
            object second = list.Children[1].DataModel.Data;
            Assert.AreEqual(1, list.FindIndexInChildren(second));
            list.Clear();
            Frames(1);
            Assert.AreEqual(0, list.Children.Count);
            Assert.AreEqual(0, list.Pools.Count);
            Assert.AreEqual(0, list.PoolRoot.childCount);
            Assert.AreEqual(0, list.transform.childCount);
            Fill(3, 20);
        }

        // A list's complaints reach the logger named after the list class, with the list as
        // their context, whichever kind of list makes them.
        [Test]
        public void AListsMessagesGoToTheListClasssOwnLogger()
        {
            Build();
            Fill(5, 20);
            LoggingFramework.Logger named = LoggingFramework.LogManager.GetLogger(typeof(UIScrollList).Assembly,
                TolvarEngine.Debug.GenerateLoggerName(typeof(UIScrollList), string.Empty)).Logger;
            LoggingFramework.MemoryAppender memory = new LoggingFramework.MemoryAppender();
            named.AddAppender(memory);
            try
            {
                Logged("ERROR", () => list.InitScrollList(10, Entries(3)));
                Logged("WARN", () => list.ScrollTo(99, 10f));
            }
            finally
            {
                named.RemoveAppender(memory);
            }
            LoggingFramework.LoggingEvent[] events = memory.GetEvents();
            Assert.AreEqual(new[] { "ERROR", "WARN" }, events.Select(e => e.Level.Name).ToArray());
            Assert.IsTrue(events.All(e => e.LoggerName == named.Name));
            Assert.IsTrue(events.All(e => ReferenceEquals(list, ((LogMessageWithContext)e.MessageObject).Context)));
        }

        // Cleared while pooling (frames 0 to 2) or while placing views (3 and 4): the next fill
        // shows its own three entries and nothing of the one it replaced.
        [TestCase(0)]
        [TestCase(1)]
        [TestCase(2)]
        [TestCase(3)]
        [TestCase(4)]
        public void ClearDuringAFillStopsItBeforeTheNextFill(int framesBeforeClear)
        {
            Build();
            list.InitScrollList(0, 20, Entries(30), null);
            Frames(framesBeforeClear);
            Assume.That(list.IsInited, Is.False, "the fill is still going");
            list.Clear();
            Fill(3, 20);
            Frames(5);
            CheckInvariants();
            Assert.AreEqual(3, list.transform.childCount, "only the new entries' views are shown");
            Assert.AreEqual(3, list.Children.Count);
            Assert.AreEqual(list.Pools[viewPrefab].Renderers.Count, list.PoolRoot.childCount, "no stray view of the cleared fill in the pool");
        }

        // The bar's value and the camera's position are inverses of each other.
        [TestCase(ScrollConstraint.EntryCenters, 1234f)]
        [TestCase(ScrollConstraint.ViewInside, 1234f)]
        public void TheBarAndTheCameraRoundTrip(ScrollConstraint constraint, float x)
        {
            Build(constraint: constraint, withBar: true);
            Fill(30, 20);
            MoveCameraTo(x);
            float value = bar.value;
            Assert.That(value, Is.InRange(0.01f, 0.99f));
            list.ScrolledTransform.localPosition = Vector3.zero;
            bar.value = 0f;
            bar.value = value;
            Assert.AreEqual(x, list.ScrolledTransform.localPosition.x, 1e-5f * x, "the camera back from the bar");
            list.OnDragFinishedValueScrollBar();
            Frames(1);
            Assert.AreEqual(value, bar.value, 1e-5f, "the bar back from the camera");
        }

        // One entry between its own centres has no travel: 30 units past it would divide by 0.
        [TestCase(ScrollConstraint.EntryCenters)]
        [TestCase(ScrollConstraint.ViewInside)]
        public void ContentWithoutTravelGivesTheBarZero(ScrollConstraint constraint)
        {
            Build(constraint: constraint, withBar: true);
            Fill(1, 20);
            MoveCameraTo(30f);
            list.SetValueScrollBar();
            Assert.AreEqual(0f, bar.value);
        }

        [Test]
        public void EmptyDataEndsTheFillAfterOneFrame()
        {
            Build();
            int ended = 0;
            list.InitScrollList(20, new List<DataModelScroll>(), () => ended++);
            Assert.IsFalse(list.IsInited);
            Frames(2);
            Assert.IsTrue(list.IsInited);
            Assert.AreEqual(1, ended);
            Assert.AreEqual(0, list.Pools.Count);
        }

        // Each operation keeps the invariants and the order of the data; the camera first stands
        // on entry `at` so that the window is at the start, in the middle or at the end.
        [TestCase(30, 0, "add", 30)]
        [TestCase(30, 15, "add", 30)]
        [TestCase(30, 29, "add", 30)]
        [TestCase(5, 0, "add", 5)]
        [TestCase(30, 0, "insert", 3)]
        [TestCase(30, 15, "insert", 10)]
        [TestCase(30, 15, "insert", 15)]
        [TestCase(30, 15, "insert", 20)]
        [TestCase(30, 15, "insert", 2)]
        [TestCase(30, 29, "insert", 25)]
        [TestCase(30, 29, "insert", 29)]
        [TestCase(30, 0, "insert", 25)]
        [TestCase(5, 2, "insert", 1)]
        [TestCase(5, 2, "insert", 4)]
        [TestCase(30, 0, "remove", 0)]
        [TestCase(30, 0, "remove", 5)]
        [TestCase(30, 15, "remove", 15)]
        [TestCase(30, 15, "remove", 10)]
        [TestCase(30, 15, "remove", 22)]
        [TestCase(30, 15, "remove", 2)]
        [TestCase(30, 29, "remove", 29)]
        [TestCase(30, 29, "remove", 12)]
        [TestCase(30, 0, "remove", 28)]
        [TestCase(5, 2, "remove", 2)]
        [TestCase(5, 4, "remove", 4)]
        public void AnEntryOperationKeepsTheWindowAndTheOrder(int count, int at, string operation, int index)
        {
            Build();
            Fill(count, 20);
            MoveCameraTo(100f * at);
            List<object> expected = list.Children.Select(c => c.DataModel.Data).ToList();
            object added = "new";
            DataModelScroll model = new DataModelScroll(viewPrefab, added);
            if (operation == "add")
            {
                list.AddEntry(model);
                expected.Add(added);
            }
            else if (operation == "insert")
            {
                list.InsertEntry(index, model);
                expected.Insert(index, added);
            }
            else
            {
                list.RemoveEntry(index);
                expected.RemoveAt(index);
            }
            CheckInvariants();
            CollectionAssert.AreEqual(expected, list.Children.Select(c => c.DataModel.Data).ToList());
            for (int i = 1; i < list.Children.Count; i++)
                Assert.AreEqual(100f, list.Children[i].Position.x - list.Children[i - 1].Position.x, 1e-3f, "entries edge to edge at " + i);
            Assert.LessOrEqual(list.Pools[viewPrefab].CreatedCount, 21, "the pool grows no further than the maximum");
            Frames(3);
            CheckInvariants();
        }

        [Test]
        public void AddingToAnEmptyListShowsTheEntryAtZero()
        {
            Build();
            list.InitScrollList(20, new List<DataModelScroll>());
            FramesUntil(() => list.IsInited, "the fill");
            list.AddEntry(new DataModelScroll(viewPrefab, "only"));
            CheckInvariants();
            Assert.AreEqual(0f, list.Children[0].Position.x);
            list.RemoveEntry(0);
            CheckInvariants();
        }

        // A list kept inside its view, opened at a later entry, emptied and given one entry:
        // that entry shows at zero against the view's start, whatever entry it opened at.
        [TestCase(false, 2)]
        [TestCase(true, 2)]
        [TestCase(false, 0)]
        public void AnEmptiedListOpenedAtALaterEntryTakesANewOneAtZero(bool vertical, int start)
        {
            Build(vertical: vertical, constraint: ScrollConstraint.ViewInside);
            Fill(3, 20, start: start);
            for (int i = 0; i < 3; i++)
                list.RemoveEntry(0);
            list.AddEntry(new DataModelScroll(viewPrefab, "only"));
            CheckInvariants();
            Assert.AreEqual(Vector3.zero, list.Children[0].Position);
            Vector2 limits = list.CamBorderConstraint();
            Vector3 camera = list.ScrolledTransform.localPosition;
            Assert.AreEqual(limits.x, vertical ? camera.y : camera.x, 1e-3f, "the entry against the view's start");
        }

        [Test]
        public void BadIndicesLogAndChangeNothing()
        {
            Build();
            Fill(5, 20);
            string[] errors = Logged("ERROR", () =>
            {
                list.RemoveEntry(5);
                list.RemoveEntry(-1);
                list.RemoveEntry("not an entry");
                list.RefreshEntry(5, "x");
                list.InsertEntry(-1, new DataModelScroll(viewPrefab, "x"));
            });
            Assert.AreEqual(5, errors.Length, string.Join("|", errors));
            Assert.AreEqual(5, list.Children.Count);
            CheckInvariants();
        }

        [Test]
        public void RefreshingAnEntryOutsideTheWindowChangesOnlyItsRecord()
        {
            Build();
            Fill(30, 20);
            object fresh = "fresh";
            list.RefreshEntry(25, fresh);
            Assert.IsNull(list.Children[25].Renderer);
            MoveCameraTo(2500f);
            Assert.AreSame(fresh, list.Children[25].Renderer.DataModel);
            object shown = "shown";
            list.RefreshEntry(20, shown);
            Assert.AreSame(shown, list.Children[20].Renderer.DataModel);
        }

        // A wheel of 20 views gets a middle view (21) and runs past either end onto the other.
        [Test]
        public void AWheelOfTwentyGivesTwentyOneViewsAndWraps()
        {
            Build(wheel: true);
            list.InitScrollList(7, 0, 20, Entries(30), null);
            FramesUntil(() => list.IsInited, "the fill");
            CheckInvariants(21);
            Assert.AreEqual(21, list.QtyToDisplay);
            Assert.AreEqual(0, list.IndexCenter, "the start index is ignored");
            Assert.AreEqual(20, list.IndexStart, "ten entries before entry 0 are the last ten");
            Assert.AreEqual(-100f, list.Children[29].Position.x, "entry 29 stands before entry 0");
            Assert.IsTrue(list.IgnoreConstraint);
            for (int step = 1; step <= 40; step++)
            {
                list.ScrolledTransform.localPosition = new Vector3(100f * step, 0f, 0f);
                Frames(1);
                CheckInvariants(21);
                Assert.AreEqual(UIScrollListWheel.Mod(step, 30), list.IndexCenter, "step " + step);
            }
            for (int step = 39; step >= -35; step--)
            {
                list.ScrolledTransform.localPosition = new Vector3(100f * step, 0f, 0f);
                Frames(1);
                CheckInvariants(21);
                Assert.AreEqual(UIScrollListWheel.Mod(step, 30), list.IndexCenter, "step back " + step);
            }
        }

        [TestCase(-1, 30, 29)]
        [TestCase(30, 30, 0)]
        [TestCase(-30, 30, 0)]
        [TestCase(-61, 30, 29)]
        [TestCase(5, 0, 0)]
        [TestCase(-3, 0, 0)]
        public void TheRemainderIsNeverNegativeAndAnEmptyWheelGivesZero(int a, int n, int expected)
        {
            Assert.AreEqual(expected, UIScrollListWheel.Mod(a, n));
        }

        // The window's views, taken round the ring from IndexStart, stand edge to edge (views
        // 100 wide, no padding) and show the entries in the list's order.
        void CheckRing(string step)
        {
            CheckInvariants(21);
            List<ChildData> children = list.Children;
            for (int k = 0; k + 1 < list.QtyToDisplay; k++)
            {
                ChildData a = children[UIScrollListWheel.Mod(list.IndexStart + k, children.Count)];
                ChildData b = children[UIScrollListWheel.Mod(list.IndexStart + k + 1, children.Count)];
                Assert.AreEqual(100f, b.Renderer.transform.localPosition.x - a.Renderer.transform.localPosition.x, step + ": views " + k + " and " + (k + 1) + " of the window");
                Assert.AreEqual(a.Position, a.Renderer.transform.localPosition, step + ": a view stands on its entry");
            }
        }

        UIScrollListWheel FilledWheel(int count)
        {
            Build(wheel: true);
            list.InitScrollList(0, 0, 20, Entries(count), null);
            FramesUntil(() => list.IsInited, "the fill");
            CheckRing("filled");
            return (UIScrollListWheel)list;
        }

        string[] Shown(int count) { return list.Children.Take(count).Select(c => (string)c.DataModel.Data).ToArray(); }

        // Scrolling one entry a frame all the way round, forward then back: the window follows
        // the ring of the edited list and meets every entry in order.
        void TravelRound(string step)
        {
            int count = list.Children.Count;
            float x = list.ScrolledTransform.localPosition.x;
            for (int k = 1; k <= count + 3; k++)
            {
                list.ScrolledTransform.localPosition = new Vector3(x + 100f * k, 0f, 0f);
                Frames(1);
                CheckRing(step + ", forward " + k);
            }
            for (int k = count + 2; k >= -count - 3; k--)
            {
                list.ScrolledTransform.localPosition = new Vector3(x + 100f * k, 0f, 0f);
                Frames(1);
                CheckRing(step + ", back " + k);
            }
        }

        // Entries appended while the window runs across the seam between the last entry and
        // entry 0 take their place there; a ring of 20 entries that grows to 21 becomes a wheel.
        [TestCase(30)]
        [TestCase(20)]
        public void EntriesAddedToAWheelJoinItsRingBetweenTheLastEntryAndTheFirst(int count)
        {
            FilledWheel(count);
            for (int k = 0; k < 3; k++)
            {
                list.AddEntry(new DataModelScroll(viewPrefab, "added " + k));
                Frames(1);
                CheckRing("added " + k);
            }
            Assert.AreEqual("added 2", list.Children[count + 2].DataModel.Data);
            Assert.IsTrue(list.IgnoreConstraint, "a wheel");
            // Backward from entry 0 the added entries come first, newest nearest.
            list.ScrolledTransform.localPosition = new Vector3(-100f, 0f, 0f);
            Frames(1);
            Assert.AreEqual("added 2", list.Children[list.IndexCenter].DataModel.Data);
            TravelRound("after adding");
        }

        // Removals before the centre, of the centre, after it, outside the window, and down to a
        // ring as long as the window: the order of the others stays, the window keeps its views.
        [Test]
        public void EntriesRemovedFromAWheelLeaveItsRingWhole()
        {
            FilledWheel(26);
            List<string> expected = Enumerable.Range(0, 26).Select(i => "entry " + i).ToList();
            foreach (string gone in new[] { "entry 24", "entry 0", "entry 5", "entry 13", "entry 20" })
            {
                int index = expected.IndexOf(gone);
                list.RemoveEntry(index);
                expected.RemoveAt(index);
                Frames(1);
                CheckRing("without " + gone);
                CollectionAssert.AreEqual(expected, Shown(expected.Count), "without " + gone);
            }
            Assert.AreEqual(21, list.Children.Count);
            TravelRound("after removing");
            list.RemoveEntry(3);
            expected.RemoveAt(3);
            Frames(1);
            CheckInvariants(21);
            CollectionAssert.AreEqual(expected, Shown(expected.Count));
            Assert.IsFalse(list.IgnoreConstraint, "too short for a wheel: a plain list again");
        }

        // Insertions before the centre, at it, after it, at the window's first entry and outside
        // the window: each takes its place and the window keeps its size and order.
        [Test]
        public void EntriesInsertedIntoAWheelTakeTheirPlaceInItsRing()
        {
            FilledWheel(24);
            List<string> expected = Enumerable.Range(0, 24).Select(i => "entry " + i).ToList();
            string[] before = { "entry 22", "entry 0", "entry 4", "entry 12", "entry 14" };
            for (int k = 0; k < before.Length; k++)
            {
                int index = expected.IndexOf(before[k]);
                list.InsertEntry(index, new DataModelScroll(viewPrefab, "new " + k));
                expected.Insert(index, "new " + k);
                Frames(1);
                CheckRing("new " + k + " before " + before[k]);
                CollectionAssert.AreEqual(expected, Shown(expected.Count), "new " + k);
            }
            int start = list.IndexStart;
            expected.Insert(start, "at the start");
            list.InsertEntry(start, new DataModelScroll(viewPrefab, "at the start"));
            Frames(1);
            CheckRing("at the window's start");
            CollectionAssert.AreEqual(expected, Shown(expected.Count));
            TravelRound("after inserting");
        }

        // One edit of a wheel of 26 entries and 21 views whose camera rests on `centre` (its
        // window 16..25 and 0..10 around entry 0 runs across the seam between the last entry and
        // the first; around 13 it is 3..23): removed (`index`), inserted at `index`, or added
        // ("new"), before, at and after the centre, inside and outside the window. The window's
        // views must show, round the ring, the edited entries from `first` to `last` and the
        // centre entry's data `centreData`, standing edge to edge on their entries; a frame later
        // the window still follows the camera.
        [TestCase("remove", 13, 8, "entry 2", "entry 13", "entry 23")]
        [TestCase("remove", 13, 13, "entry 3", "entry 14", "entry 24")]
        [TestCase("remove", 13, 20, "entry 3", "entry 13", "entry 24")]
        [TestCase("remove", 13, 1, "entry 3", "entry 13", "entry 23")]
        [TestCase("remove", 13, 25, "entry 3", "entry 13", "entry 23")]
        [TestCase("remove", 0, 20, "entry 15", "entry 0", "entry 10")]
        [TestCase("remove", 0, 0, "entry 16", "entry 1", "entry 11")]
        [TestCase("remove", 0, 5, "entry 16", "entry 0", "entry 11")]
        [TestCase("remove", 0, 13, "entry 16", "entry 0", "entry 10")]
        [TestCase("remove", 22, 2, "entry 12", "entry 22", "entry 7")]
        [TestCase("insert", 13, 8, "entry 4", "entry 13", "entry 23")]
        [TestCase("insert", 13, 13, "entry 3", "new", "entry 22")]
        [TestCase("insert", 13, 20, "entry 3", "entry 13", "entry 22")]
        [TestCase("insert", 13, 3, "entry 3", "entry 13", "entry 23")]
        [TestCase("insert", 13, 1, "entry 3", "entry 13", "entry 23")]
        [TestCase("insert", 13, 25, "entry 3", "entry 13", "entry 23")]
        [TestCase("insert", 0, 20, "entry 17", "entry 0", "entry 10")]
        [TestCase("insert", 0, 0, "entry 16", "new", "entry 9")]
        [TestCase("insert", 0, 5, "entry 16", "entry 0", "entry 9")]
        [TestCase("insert", 22, 2, "entry 12", "entry 22", "entry 5")]
        [TestCase("add", 0, 0, "entry 17", "entry 0", "entry 10")]
        [TestCase("add", 13, 0, "entry 3", "entry 13", "entry 23")]
        [TestCase("add", 22, 0, "entry 12", "entry 22", "entry 5")]
        public void AnEditedWheelShowsTheEntriesAroundItsCentre(string edit, int centre, int index, string first, string centreData, string last)
        {
            FilledWheel(26);
            for (int step = 1; step <= centre; step++)
            {
                list.ScrolledTransform.localPosition = new Vector3(100f * step, 0f, 0f);
                Frames(1);
            }
            Assert.AreEqual(centre, list.IndexCenter, "the camera rests on the centre");
            List<string> expected = Enumerable.Range(0, 26).Select(i => "entry " + i).ToList();
            DataModelScroll added = new DataModelScroll(viewPrefab, "new");
            if (edit == "remove")
            {
                list.RemoveEntry(index);
                expected.RemoveAt(index);
            }
            else if (edit == "insert")
            {
                list.InsertEntry(index, added);
                expected.Insert(index, "new");
            }
            else
            {
                list.AddEntry(added);
                expected.Add("new");
            }
            CheckRing(edit + " " + index);
            CollectionAssert.AreEqual(expected, Shown(expected.Count), "the entries in their order");
            int from = expected.IndexOf(first);
            string[] window = Enumerable.Range(0, list.QtyToDisplay).Select(k => expected[UIScrollListWheel.Mod(from + k, expected.Count)]).ToArray();
            CollectionAssert.AreEqual(window, WindowShown(), "the views round the ring from the window's start");
            Assert.AreEqual(last, window[window.Length - 1]);
            Assert.AreEqual(centreData, list.Children[list.IndexCenter].Renderer.DataModel, "the centre's view");
            Frames(1);
            CheckRing(edit + " " + index + ", a frame later");
        }

        // The data the window's views show, round the ring from IndexStart.
        string[] WindowShown()
        {
            List<ChildData> children = list.Children;
            return Enumerable.Range(0, list.QtyToDisplay).Select(k => (string)children[UIScrollListWheel.Mod(list.IndexStart + k, children.Count)].Renderer.DataModel).ToArray();
        }

        // A ring exactly as long as its window is edited as a plain list's window would be: an
        // insertion keeps every entry shown, in order, and the list a wheel of its new size.
        [TestCase(0)]
        [TestCase(5)]
        [TestCase(10)]
        [TestCase(15)]
        [TestCase(20)]
        public void AnInsertionIntoARingAsLongAsItsWindowKeepsItWhole(int index)
        {
            FilledWheel(22);
            list.RemoveEntry(21);
            CheckRing("shortened to its window");
            for (int step = 1; step <= 7; step++)
            {
                list.ScrolledTransform.localPosition = new Vector3(100f * step, 0f, 0f);
                Frames(1);
            }
            List<string> expected = Enumerable.Range(0, 21).Select(i => "entry " + i).ToList();
            list.InsertEntry(index, new DataModelScroll(viewPrefab, "new"));
            expected.Insert(index, "new");
            CheckInvariants(21);
            CollectionAssert.AreEqual(expected, Shown(expected.Count));
            Frames(1);
            CheckRing("a frame after inserting at " + index);
        }

        // The wheel's own complaints (a second fill, a scroll to a missing entry) go to the engine
        // console with the wheel as their context, not to the list class's logger.
        [Test]
        public void AWheelsOwnComplaintsGoToTheEngineConsole()
        {
            FilledWheel(26);
            LoggingFramework.Logger named = LoggingFramework.LogManager.GetLogger(typeof(UIScrollList).Assembly,
                TolvarEngine.Debug.GenerateLoggerName(typeof(UIScrollList), string.Empty)).Logger;
            LoggingFramework.MemoryAppender memory = new LoggingFramework.MemoryAppender();
            named.AddAppender(memory);
            try
            {
                System.Action[] complaints = { () => list.InitScrollList(0, 0, 20, Entries(3), null), () => list.ScrollTo(26, 10f) };
                LogType[] types = { LogType.Error, LogType.Warning };
                for (int k = 0; k < complaints.Length; k++)
                {
                    string[] lines = Engine.LoggedDuring(complaints[k]);
                    Assert.AreEqual(1, lines.Length, string.Join("|", lines));
                    Assert.AreEqual(list.GetInstanceID(), Engine.LogEntryInstanceID(0), lines[0]);
                    Assert.AreEqual((int)types[k], Engine.LogEntryType(0), lines[0]);
                }
            }
            finally
            {
                named.RemoveAppender(memory);
            }
            Assert.AreEqual(0, memory.GetEvents().Length, "nothing for the list class's logger");
            Assert.AreEqual(26, list.Children.Count, "the second fill changed nothing");
            Assert.IsNull(list.SpringPos, "no spring started");
        }

        // Exactly as many entries as views: the fill already stands them round the ring, ten
        // before entry 0 and ten after it, the window's first entry too.
        [Test]
        public void AWheelWithAsManyEntriesAsViewsOpensOnItsRing()
        {
            FilledWheel(21);
            float[] shown = Enumerable.Range(0, 21).Select(i => list.Children[i].Renderer.transform.localPosition.x).ToArray();
            float[] ring = Enumerable.Range(0, 21).Select(i => 100f * (i <= 10 ? i : i - 21)).ToArray();
            Assert.AreEqual(ring, shown);
        }

        [Test]
        public void AWheelWithFewerEntriesThanViewsIsAPlainList()
        {
            Build(wheel: true);
            list.InitScrollList(0, 0, 20, Entries(8), null);
            FramesUntil(() => list.IsInited, "the fill");
            CheckInvariants(21);
            MoveCameraTo(-500f);
            Assert.AreEqual(0, list.IndexCenter, "no wrapping");
            Assert.IsFalse(list.IgnoreConstraint);
        }

        [Test]
        public void AFrozenCameraIgnoresPressesAndDrags()
        {
            Build();
            Fill(30, 20);
            UIDraggableScrollCamera drag = list.DragCamera;
            list.FreezeDrag = true;
            drag.Press(true);
            drag.Drag(new Vector2(-50f, 0f));
            drag.Drag(new Vector2(-50f, 0f));
            Assert.AreEqual(Vector3.zero, list.ScrolledTransform.localPosition);
        }

        [Test]
        public void TheFirstDragAfterAPressMovesNothing()
        {
            Build();
            Fill(30, 20);
            UIDraggableScrollCamera drag = list.DragCamera;
            drag.Press(true);
            drag.Drag(new Vector2(-50f, 0f));
            Assert.AreEqual(0f, list.ScrolledTransform.localPosition.x);
            drag.Drag(new Vector2(-50f, 7f));
            Assert.AreEqual(new Vector3(50f, 0f, 0f), list.ScrolledTransform.localPosition, "a horizontal list moves on x only");
            Assert.Greater(drag.currentMomentum.x, 0f);
        }

        [Test]
        public void AVerticalListDraggedAboveItsFirstEntrySpringsBack()
        {
            Build(vertical: true);
            Fill(30, 20);
            UIDraggableScrollCamera drag = list.DragCamera;
            drag.Press(true);
            drag.Drag(new Vector2(0f, -40f));
            drag.Drag(new Vector2(0f, -40f));
            Assert.AreEqual(40f, list.ScrolledTransform.localPosition.y);
            drag.Press(false);
            SpringPosition spring = list.ScrolledTransform.GetComponent<SpringPosition>();
            Assert.IsNotNull(spring);
            Assert.AreEqual(13f, spring.strength);
            Assert.AreEqual(0f, spring.target.y, 1e-4f);
            FramesUntil(() => Mathf.Abs(list.ScrolledTransform.localPosition.y) < 0.5f, "the spring back");
        }

        [Test]
        public void AMomentumOfATenthOrLessNoLongerMovesTheCamera()
        {
            Build();
            Fill(30, 20);
            MoveCameraTo(500f);
            UIDraggableScrollCamera drag = list.DragCamera;
            drag.currentMomentum = new Vector2(0.1f, 0f);
            Frames(3);
            Assert.AreEqual(500f, list.ScrolledTransform.localPosition.x);
            drag.currentMomentum = new Vector2(20f, 0f);
            Frames(1);
            Assert.Greater(list.ScrolledTransform.localPosition.x, 500f);
        }

        // The snap aims 7 × the momentum ahead with the default amount: from 500 with a momentum
        // of 30 the aim is 710, nearest to entry 7.
        [Test]
        public void CentreOnChildSnapsToTheEntryNearestTheAim()
        {
            Build();
            list.m_CenterOnChild = true;
            Fill(30, 20);
            MoveCameraTo(500f);
            UIDraggableScrollCamera drag = list.DragCamera;
            drag.currentMomentum = new Vector2(30f, 0f);
            drag.SetCenterScroll();
            SpringPosition spring = list.ScrolledTransform.GetComponent<SpringPosition>();
            Assert.AreEqual(700f, spring.target.x, 1e-4f);
            Assert.AreEqual(8f, spring.strength);
        }

        RData ItemPrefab()
        {
            GameObject prefab = Make("Item prefab");
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = 100;
            guide.height = 50;
            ItemScrollListContent view = Add<ItemScrollListContent>(prefab);
            view.SizorGuide = guide;
            view.m_Toggle = Add<UIToggle>(prefab);
            GameObject label = new GameObject("label");
            Engine.SetParentOfGameObject(label, prefab);
            view.m_Label = Add<UILabel>(label);
            Engine.ActivateGameObject(prefab, false);
            loader.Assets["Item"] = prefab;
            return Reference("Item");
        }

        // The selection lives in the list: an entry outside the window is selected there, and its
        // view shows the toggle on when the entry scrolls in.
        [Test]
        public void ASelectedEntryScrolledIntoViewShowsItsToggleOn()
        {
            Build(toggles: true);
            ToggleScrollList toggles = (ToggleScrollList)list;
            RData item = ItemPrefab();
            List<DataModelScroll> data = Enumerable.Range(0, 30).Select(i => new DataModelScroll(item, new ItemData { Name = "item " + i, Index = i })).ToList();
            toggles.InitScrollList(0, 20, data);
            FramesUntil(() => toggles.IsInited, "the fill");
            Frames(2);
            List<int> heard = new List<int>();
            toggles.SelectedIndexChanged = heard.Add;
            toggles.SetSelectedIndex(25);
            Assert.AreEqual(25, toggles.SelectedIndex);
            Assert.AreEqual(new[] { 25 }, heard.ToArray());
            MoveCameraTo(2500f);
            Frames(2);
            ItemScrollListContent view = (ItemScrollListContent)toggles.Children[25].Renderer;
            Assert.IsTrue(view.m_Toggle.value);
            Assert.AreEqual("item 25", view.m_Label.text);
            Assert.AreEqual(25, toggles.SelectedIndex, "unchanged by the view coming out of the pool");
            view.m_Toggle.value = false;
            Assert.AreEqual(-1, toggles.SelectedIndex);
            ItemScrollListContent other = (ItemScrollListContent)toggles.Children[24].Renderer;
            other.m_Toggle.value = true;
            Assert.AreEqual(24, toggles.SelectedIndex);
        }

        // A list sorted for showing keeps each entry's own index (the sound lists sort their
        // entries by title): the selection names that index, and the view of the entry carrying
        // it shows it, wherever the entry stands.
        [Test]
        public void TheSelectedIndexShowsOnTheEntryCarryingItInASortedList()
        {
            Build(toggles: true);
            ToggleScrollList toggles = (ToggleScrollList)list;
            RData item = ItemPrefab();
            int[] indexes = { 2, 0, 4, 1, 3 };
            List<DataModelScroll> data = Enumerable.Range(0, 5).Select(i => new DataModelScroll(item, new ItemData { Name = ((char)('A' + i)).ToString(), Index = indexes[i] })).ToList();
            toggles.InitScrollList(0, 20, data);
            FramesUntil(() => toggles.IsInited, "the fill");
            Frames(2);
            toggles.SetSelectedIndex(4);
            Assert.AreEqual(4, toggles.SelectedIndex);
            Assert.AreEqual(2, toggles.PositionOf(4));
            string shownOn = string.Join(",", toggles.Children.Where(c => ((ItemScrollListContent)c.Renderer).m_Toggle.value).Select(c => ((ItemData)c.DataModel.Data).Name).ToArray());
            Assert.AreEqual("C", shownOn, "the entry of index 4 shows the selection, and only it");
            Assert.AreEqual(-1, toggles.PositionOf(7));
        }

        DragAndDropScrollList DragList(params string[] names) { return DragList(false, names); }

        DragAndDropScrollList DragList(bool toggled, params string[] names) { return DragList(toggled, false, names); }

        DragAndDropScrollList DragList(bool toggled, bool swiped, params string[] names) { return DragList(toggled, swiped, swiped, names); }

        // `toggled`: each entry has a toggle, which selects it as a finger does. `lifted`: each
        // entry has a drag item; `swiped`: and a drag area, as the editors' frame entries do.
        DragAndDropScrollList DragList(bool toggled, bool lifted, bool swiped, params string[] names)
        {
            Build(dragList: true);
            GameObject prefab = Make("Drag prefab");
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = 100;
            guide.height = 50;
            ScrollableRendererDrag view = Add<ScrollableRendererDrag>(prefab);
            view.SizorGuide = guide;
            if (toggled)
                view.m_Toggle = Add<UIToggle>(prefab);
            if (lifted)
                view.m_DragItem = Add<DragAndDropItem>(prefab);
            if (swiped)
                Add<UIDragScrollCamera>(prefab);
            Engine.ActivateGameObject(prefab, false);
            loader.Assets["Drag"] = prefab;
            RData reference = Reference("Drag");
            DragAndDropScrollList drag = (DragAndDropScrollList)list;
            drag.InitScrollList(0, 20, names.Select(n => new DataModelScroll(reference, n)).ToList());
            FramesUntil(() => drag.IsInited, "the fill");
            CheckInvariants();
            return drag;
        }

        // Plain views in a drag-and-drop list (no toggle, no drag item): the list lays them out
        // edge to edge and slides its window over them as the camera moves, each view in its
        // entry's slot and knowing its list; selecting and the drag switch pass over them.
        [Test]
        public void PlainContentViewsAreLaidOutAndScrolledByADragList()
        {
            Build(dragList: true);
            RData content = ViewPrefab<DragAndDropScrollListContent>("Content", 100, 50, view => { });
            DragAndDropScrollList drag = (DragAndDropScrollList)list;
            drag.InitScrollList(0, 20, Enumerable.Range(0, 30).Select(i => new DataModelScroll(content, "c" + i)).ToList());
            FramesUntil(() => drag.IsInited, "the fill");
            CheckInvariants();
            System.Action<int, int> inSlots = (first, last) =>
            {
                Assert.AreEqual(first, drag.IndexStart);
                Assert.AreEqual(last, drag.IndexEnd);
                for (int i = first; i <= last; i++)
                {
                    DragAndDropScrollListContent view = drag.Children[i].Renderer as DragAndDropScrollListContent;
                    Assert.IsNotNull(view, "entry " + i + " shows a content view");
                    Assert.AreSame(drag, view.m_ScrollList, "entry " + i + " knows its list");
                    Assert.AreEqual("c" + i, view.DataModel);
                    Assert.AreEqual(100f * i, drag.Children[i].Position.x, 1e-3f, "entry " + i + "'s slot");
                    Assert.AreEqual(100f * i, view.transform.localPosition.x, 1e-3f, "entry " + i + "'s view in its slot");
                    Assert.AreEqual(-384f + 25f, view.transform.localPosition.y, 1e-3f, "entry " + i + " on the view's bottom edge");
                }
            };
            inSlots(0, 19);
            MoveCameraTo(1500f);
            Assert.AreEqual(15, drag.IndexCenter);
            inSlots(6, 25);
            MoveCameraTo(2900f);
            inSlots(10, 29);
            MoveCameraTo(0f);
            inSlots(0, 19);

            drag.SelectItemAt(3);
            CollectionAssert.AreEqual(new object[] { "c3" }, drag.SelectedItemList.ToArray());
            drag.DisableDrag();
            Assert.IsFalse(drag.IsDragEnabled);
            drag.EnableDrag();
            Assert.IsTrue(drag.IsDragEnabled);
            DragAndDropScrollListContent shown = (DragAndDropScrollListContent)drag.Children[3].Renderer;
            shown.DragStarted();
            shown.DragStopped();
            Assert.IsFalse(drag.IsDragging, "a content view's drag handlers leave the list alone");
            Assert.AreEqual(string.Join(",", Enumerable.Range(0, 30).Select(i => "c" + i).ToArray()), Order(drag));
            Assert.IsTrue(typeof(DragAndDropScrollListContent).GetField("m_ScrollList").IsDefined(typeof(HideInInspector), false),
                          "the list reference is hidden from the editor");
        }

        static string Order(DragAndDropScrollList drag)
        {
            return string.Join(",", drag.Children.Select(c => c.DataModel.Data == null ? "P" : (string)c.DataModel.Data).ToArray());
        }

        ScrollableRendererDrag ViewOf(DragAndDropScrollList drag, string data)
        {
            return (ScrollableRendererDrag)drag.Children.First(c => (string)c.DataModel.Data == data).Renderer;
        }

        // The drag starts with the finger in the middle of the view.
        static void StartDrag(DragAndDropScrollList drag, ScrollableRendererDrag view)
        {
            drag.ItemDragged(view);
            view.transform.position = Vector3.zero;
        }

        [Test]
        public void DraggingTheFirstEntryAfterTheLastReordersTheList()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C");
            string a = (string)drag.Children[0].DataModel.Data;
            drag.SelectEntry(a);
            StartDrag(drag, ViewOf(drag, "A"));
            Assert.IsTrue(drag.IsDragging && drag.FreezeDrag);
            drag.UpdateDropPreview(2);
            Assert.AreEqual("A,B,C,P", Order(drag));
            CheckInvariants();
            drag.ItemDropped(ViewOf(drag, "A"));
            Assert.AreEqual("B,C,A", Order(drag));
            Assert.IsFalse(drag.IsDragging);
            CheckInvariants();
            for (int i = 1; i < 3; i++)
                Assert.AreEqual(100f, drag.Children[i].Position.x - drag.Children[i - 1].Position.x, 1e-3f, "slots kept");
        }

        [TestCase(false, "C", "A,B,C,D")]
        [TestCase(true, "A,C", "A,B,C,D")]
        public void ATapOnAnotherEntryMovesTheSelectionUnlessSeveralMayBeSelected(bool multiselect, string expected, string order)
        {
            DragAndDropScrollList drag = DragList(true, "A", "B", "C", "D");
            drag.MinSelectedCount = 1;
            drag.IsMultiselectEnabled = multiselect;
            ViewOf(drag, "A").m_Toggle.value = true;
            ViewOf(drag, "C").m_Toggle.value = true;
            Assert.AreEqual(expected, string.Join(",", drag.SelectedItemList.Cast<string>().ToArray()));
            Assert.AreEqual(expected.Contains("A"), ViewOf(drag, "A").m_Toggle.value, "A's look follows the selection");
            Assert.AreEqual(order, Order(drag));
        }

        // A preview ahead of the dragged entry moves the entries after it one slot on, but not the
        // dragged entry, which stays under the finger.
        [Test]
        public void DraggingAnEntryAheadOfAnotherKeepsItUnderTheFingerAndReordersTheList()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C");
            drag.SelectEntry(drag.Children[2].DataModel.Data);
            ScrollableRendererDrag c = ViewOf(drag, "C");
            StartDrag(drag, c);
            drag.UpdateDropPreview(0);
            Assert.AreEqual("A,P,B,C", Order(drag));
            Assert.AreEqual(Vector3.zero, c.transform.position, "the dragged entry stays where the finger holds it");
            drag.ItemDropped(c);
            Assert.AreEqual("A,C,B", Order(drag));
            CheckInvariants();
        }

        [Test]
        public void SeveralSelectedEntriesLandTogetherAtThePreview()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C", "D");
            drag.IsMultiselectEnabled = true;
            drag.SelectEntry(drag.Children[0].DataModel.Data);
            drag.SelectEntry(drag.Children[3].DataModel.Data);
            StartDrag(drag, ViewOf(drag, "A"));
            drag.UpdateDropPreview(1);
            Assert.AreEqual("A,B,P,C,D", Order(drag));
            drag.ItemDropped(ViewOf(drag, "A"));
            Assert.AreEqual("B,A,D,C", Order(drag));
            CheckInvariants();
        }

        [Test]
        public void LosingFocusMidDragRemovesThePreviewAndKeepsTheOrder()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C");
            drag.SelectEntry(drag.Children[0].DataModel.Data);
            StartDrag(drag, ViewOf(drag, "A"));
            drag.UpdateDropPreview(2);
            drag.LoseFocus();
            Assert.AreEqual("A,B,C", Order(drag));
            Assert.IsFalse(drag.IsDragging);
            Assert.AreEqual(-1, drag.PreviewIndex);
            CheckInvariants();
        }

        // Over the dragged entry itself, or the one just before it, no preview shows; nor before
        // the first movable index for a single entry.
        [Test]
        public void APreviewThatWouldChangeNothingIsNotShown()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C", "D", "E");
            drag.FirstMovableIndex = 2;
            drag.SelectEntry(drag.Children[3].DataModel.Data);
            StartDrag(drag, ViewOf(drag, "D"));
            foreach (int closest in new[] { 3, 2, 0 })
            {
                drag.UpdateDropPreview(closest);
                Assert.AreEqual(-1, drag.PreviewIndex, "closest " + closest);
            }
            drag.UpdateDropPreview(4);
            Assert.AreEqual(5, drag.PreviewIndex);
            drag.ItemDropped(ViewOf(drag, "D"));
            Assert.AreEqual("A,B,C,E,D", Order(drag));
        }

        [Test]
        public void SwitchingMultiSelectOffKeepsTheLastSelected()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C");
            List<bool> heard = new List<bool>();
            drag.MultiselectChanged = heard.Add;
            drag.IsMultiselectEnabled = true;
            foreach (ChildData child in drag.Children)
                drag.SelectEntry(child.DataModel.Data);
            drag.IsMultiselectEnabled = false;
            Assert.AreEqual(new object[] { drag.Children[2].DataModel.Data }, drag.SelectedItemList.ToArray());
            Assert.AreEqual(new[] { true, false }, heard.ToArray());
        }

        // As on the editors' strip: the list and its camera far from the screen camera that sees
        // the viewport's corners. The copy lands under the finger in the list's world and follows
        // it, and the ranges still find it over the view.
        [Test]
        public void TheDraggedCopyFollowsTheFingerInTheListCamerasWorld()
        {
            DragAndDropScrollList drag = DragList("A", "B", "C");
            Camera screenCamera = Make("screen camera").AddComponent<Camera>();
            foreach (Camera camera in new[] { screenCamera, listCamera })
            {
                camera.orthographic = true;
                camera.orthographicSize = 384f;
            }
            drag.ViewPort.sourceCamera = screenCamera;
            drag.transform.parent.position = new Vector3(8000f, 0f, 0f);
            Engine.SetMousePosition(600f, 384f);
            Frames(1);
            drag.SelectEntry(drag.Children[2].DataModel.Data);
            ScrollableRendererDrag view = ViewOf(drag, "C");
            drag.ItemDragged(view);
            Vector3 expected = listCamera.ScreenToWorldPoint(new Vector3(600f, 384f, 0f));
            Assert.AreEqual(expected.x, view.transform.position.x, 0.5f);
            Assert.Greater(view.transform.position.x, 7000f);
            Assert.IsTrue(drag.IsDraggedItemInRange() && drag.IsDraggedItemViewPort());
            // Each move puts it under the finger again, whatever the drag item added.
            Engine.SetMousePosition(300f, 384f);
            Frames(1);
            drag.ItemMoved(view, Vector3.zero);
            Assert.AreEqual(listCamera.ScreenToWorldPoint(new Vector3(300f, 384f, 0f)).x, view.transform.position.x, 0.5f);
            drag.ItemDropped(view);
        }

        // A 1024-unit view: nothing in the middle half, 20 a frame at the edge, half of it 128
        // units from the edge, and the camera never past its limits.
        [TestCase(0f, 0f)]
        [TestCase(255f, 0f)]
        [TestCase(384f, 10f)]
        [TestCase(512f, 20f)]
        [TestCase(900f, 20f)]
        [TestCase(-384f, -10f)]
        public void TheCameraScrollsNearTheEndsOfTheView(float x, float speed)
        {
            DragAndDropScrollList drag = DragList(Enumerable.Range(0, 30).Select(i => "e" + i).ToArray());
            ScrollableRendererDrag view = (ScrollableRendererDrag)drag.Children[1].Renderer;
            drag.SelectEntry(drag.Children[1].DataModel.Data);
            StartDrag(drag, view);
            view.transform.position = new Vector3(x, 0f, 0f);
            drag.UpdateScroll(view);
            Assert.AreEqual(speed, drag.ScrollVelocity.x, 1e-3f);
            for (int i = 0; i < 200; i++)
                drag.ScrollCamera();
            Vector2 limits = drag.CamBorderConstraint();
            Assert.That(drag.ScrolledTransform.localPosition.x, Is.InRange(limits.x, limits.y));
            drag.ItemDropped(view);
        }

        // Twelve entries in the 1024-unit view: the camera at 0 shows -512 .. 512, so entry 5
        // (450 .. 550) only in part. A tap on it slides it to the middle; a tap on a whole
        // entry leaves the list where it is.
        [TestCase("C", 0f)]
        [TestCase("F", 500f)]
        [TestCase("A", 0f)]
        public void ATapOnAnEntryShownInPartBringsItWholeIntoView(string tapped, float camera)
        {
            DragAndDropScrollList drag = DragList(true, Enumerable.Range(0, 12).Select(i => ((char)('A' + i)).ToString()).ToArray());
            drag.MinSelectedCount = 1;
            ViewOf(drag, "B").m_Toggle.value = true;
            Frames(2);
            Assert.AreEqual(0f, drag.ScrolledTransform.localPosition.x, 1e-3f);
            ViewOf(drag, tapped).m_Toggle.value = true;
            FramesUntil(() => drag.ScrolledTransform.GetComponent<SpringPosition>() == null || !drag.ScrolledTransform.GetComponent<SpringPosition>().enabled, "the spring");
            Assert.AreEqual(new object[] { tapped }, drag.SelectedItemList.ToArray());
            Assert.AreEqual(camera, drag.ScrolledTransform.localPosition.x, 1f);
            CheckInvariants();
        }

        // The drag notices the event camera sends to the entry under a finger moving 50 units
        // left a notice. With the strip's press-and-hold restriction a swipe that moves at once
        // scrolls the list (the camera follows the finger after the first move, which only starts
        // the drag) and lifts nothing, on the selected entry too; a press held past the delay
        // lifts an entry, selected or not, and the list stays. Without a restriction the drag
        // item takes any drag.
        [TestCase(false, UIDragDropItem.Restriction.PressAndHold, 0, 100f, false, TestName = "ASwipeOnAnUnselectedEntryScrollsTheList")]
        [TestCase(true, UIDragDropItem.Restriction.PressAndHold, 0, 100f, false, TestName = "ASwipeOnTheSelectedEntryScrollsTheList")]
        [TestCase(false, UIDragDropItem.Restriction.PressAndHold, 11, 0f, true, TestName = "AHeldPressLiftsAnUnselectedEntry")]
        [TestCase(true, UIDragDropItem.Restriction.PressAndHold, 11, 0f, true, TestName = "AHeldPressLiftsTheSelectedEntry")]
        [TestCase(false, UIDragDropItem.Restriction.None, 0, 0f, true, TestName = "AnUnrestrictedEntryLiftsUnderASwipe")]
        public void TheRestrictionTellsALiftFromASwipe(bool onSelected, UIDragDropItem.Restriction restriction, int heldFrames, float camera, bool lifted)
        {
            RestrictedSwipe(onSelected, restriction, heldFrames, 0, camera, lifted);
        }

        // A swipe that began scrolling goes on scrolling once the finger has been down longer
        // than the delay: the lift is decided when the drag begins.
        [Test]
        public void ASwipeLongerThanTheDelayKeepsScrolling()
        {
            RestrictedSwipe(false, UIDragDropItem.Restriction.PressAndHold, 0, 11, 100f, false);
        }

        void RestrictedSwipe(bool onSelected, UIDragDropItem.Restriction restriction, int heldFrames, int swipeFrames, float camera, bool lifted)
        {
            DragAndDropScrollList drag = DragList(true, true, Enumerable.Range(0, 12).Select(i => ((char)('A' + i)).ToString()).ToArray());
            drag.MinSelectedCount = 1;
            foreach (ChildData child in drag.Children)
            {
                DragAndDropItem item = ((ScrollableRendererDrag)child.Renderer).m_DragItem;
                item.restriction = restriction;
            }
            ViewOf(drag, "B").m_Toggle.value = true;
            Frames(2);
            GameObject touched = ViewOf(drag, onSelected ? "B" : "C").gameObject;
            Assert.AreSame(drag.DragCamera, touched.GetComponent<UIDragScrollCamera>().draggableCamera, "the list hands its camera to the entry's drag area");
            bool wasLifted = Swipe(drag, touched, -50f, heldFrames, swipeFrames);
            Assert.AreEqual(lifted, wasLifted, "an entry lifted");
            Assert.AreEqual(camera, drag.ScrolledTransform.localPosition.x, 1e-3f);
            Assert.IsFalse(drag.IsDragging);
            Assert.AreEqual(string.Join(",", Enumerable.Range(0, 12).Select(i => ((char)('A' + i)).ToString()).ToArray()), Order(drag), "the order kept");
        }

        // The notices the event camera sends to `touched` under a finger pressed, held for
        // `heldFrames` frames, moved three times by `step` units (`swipeFrames` frames after the
        // first) and let go; whether an entry was lifted meanwhile. Once the drag has begun, its
        // notices go to the copy the drag item made, if it made one.
        static bool Swipe(DragAndDropScrollList drag, GameObject touched, float step, int heldFrames = 0, int swipeFrames = 0)
        {
            bool lifted = false;
            UICamera.currentTouch = new UICamera.MouseOrTouch();
            UICamera.currentTouchID = 1;
            try
            {
                touched.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver);
                Frames(heldFrames);
                touched.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
                GameObject dragged = UICamera.currentTouch.dragged != null ? UICamera.currentTouch.dragged : touched;
                for (int i = 0; i < 3; i++)
                {
                    if (i == 1)
                        Frames(swipeFrames);
                    dragged.SendMessage("OnDrag", new Vector2(step, 0f), SendMessageOptions.DontRequireReceiver);
                    lifted |= drag.IsDragging;
                }
                dragged.SendMessage("OnDragEnd", SendMessageOptions.DontRequireReceiver);
                touched.SendMessage("OnPress", false, SendMessageOptions.DontRequireReceiver);
            }
            finally
            {
                UICamera.currentTouch = null;
                UICamera.currentTouchID = -1;
            }
            return lifted;
        }

        // As on the editors' strip, whose entries lift a copy: a press held on the entry shown
        // only in part (F, 450 .. 550 in the 1024-unit view) lifts a copy of it, which the
        // release destroys; F becomes the selection and the list stays where the finger found
        // it, rather than sliding F into view under the finger.
        [Test]
        public void AHeldPressOnAnEntryShownInPartLiftsACopyAndTheListStays()
        {
            DragAndDropScrollList drag = DragList(true, true, Enumerable.Range(0, 12).Select(i => ((char)('A' + i)).ToString()).ToArray());
            drag.MinSelectedCount = 1;
            foreach (ChildData child in drag.Children)
            {
                DragAndDropItem item = ((ScrollableRendererDrag)child.Renderer).m_DragItem;
                item.restriction = UIDragDropItem.Restriction.PressAndHold;
                item.cloneWhenDragged = true;
            }
            ViewOf(drag, "B").m_Toggle.value = true;
            Frames(2);
            ScrollableRendererDrag held = ViewOf(drag, "F");
            GameObject copy = null;
            drag.SelectionChanged += selection => { if (copy == null && UICamera.currentTouch != null) copy = UICamera.currentTouch.dragged; };
            Assert.IsTrue(Swipe(drag, held.gameObject, -2f, 11), "the entry lifted");
            Assert.IsNotNull(copy, "a copy was dragged");
            Assert.AreNotSame(held.gameObject, copy);
            Frames(30);
            Assert.IsTrue(copy == null, "the copy outlived its release");
            Assert.AreEqual(new object[] { "F" }, drag.SelectedItemList.ToArray());
            Assert.AreEqual(0f, drag.ScrolledTransform.localPosition.x, 1e-3f, "the list moved");
            Assert.AreEqual(0, held.m_State, "F's look");
            CheckInvariants();
        }

        // Entries without a drag area lift under any drag: one that was not selected becomes the
        // selection, and let go where nothing moves, every entry is back in its slot in its
        // normal look (no faded copy, no gap).
        [Test]
        public void AnUnselectedEntryLiftedAndLetGoBecomesTheSelectionBackInItsSlot()
        {
            DragAndDropScrollList drag = DragList(true, true, false, "A", "B", "C", "D", "E");
            drag.MinSelectedCount = 1;
            ViewOf(drag, "B").m_Toggle.value = true;
            Frames(2);
            Assert.IsTrue(Swipe(drag, ViewOf(drag, "C").gameObject, 2f), "the entry lifted");
            Assert.AreEqual(new object[] { "C" }, drag.SelectedItemList.ToArray());
            Assert.AreEqual(-1, drag.PreviewIndex);
            Assert.AreEqual("A,B,C,D,E", Order(drag));
            foreach (ChildData child in drag.Children)
            {
                ScrollableRendererDrag view = (ScrollableRendererDrag)child.Renderer;
                Assert.AreEqual(0, view.m_State, (string)child.DataModel.Data + "'s look");
                Assert.AreEqual(child.Position.x, view.transform.localPosition.x, 1e-3f, (string)child.DataModel.Data + " in its slot");
            }
            CheckInvariants();
        }

        // As on the editors' strip, whose cameras see two world units high (a root unit is a
        // pixel of the 768-pixel screen). The finger, 488 pixels right of the middle, holds the
        // entry still inside the right-hand end zone while the camera scrolls: the entries
        // passing under it move the preview along, and the release moves the entry there, every
        // entry in its slot.
        [Test]
        public void AnEntryHeldInTheEndZoneLandsWhereTheScrollBroughtThePreview()
        {
            DragAndDropScrollList drag = DragList(Enumerable.Range(0, 30).Select(i => "e" + i).ToArray());
            Camera screenCamera = Make("screen camera").AddComponent<Camera>();
            foreach (Camera camera in new[] { screenCamera, listCamera })
            {
                camera.orthographic = true;
                camera.orthographicSize = 1f;
            }
            drag.ViewPort.sourceCamera = screenCamera;
            drag.ViewPort.topLeft.position = new Vector3(-512f / 384f, 1f, 0f);
            drag.ViewPort.bottomRight.position = new Vector3(512f / 384f, -1f, 0f);
            drag.transform.parent.position = new Vector3(8000f, 0f, 0f);
            Engine.SetMousePosition(612f, 384f);
            Frames(1);
            drag.SelectEntry(drag.Children[1].DataModel.Data);
            ScrollableRendererDrag view = ViewOf(drag, "e1");
            drag.ItemDragged(view);
            Engine.SetMousePosition(1000f, 384f);
            Frames(1);
            drag.ItemMoved(view, Vector3.zero);
            Assert.Greater(drag.ScrollVelocity.x, 0f, "in the end zone");
            int first = drag.PreviewIndex;
            Frames(30);
            Assert.Greater(drag.ScrolledTransform.localPosition.x, 300f, "the camera scrolled");
            Assert.Greater(drag.PreviewIndex, first + 2, "the preview followed the entries under the finger");
            drag.ItemDropped(view);
            Assert.AreEqual(-1, drag.PreviewIndex);
            int landed = drag.Children.FindIndex(c => (string)c.DataModel.Data == "e1");
            Assert.Greater(landed, first + 1, Order(drag));
            for (int i = drag.IndexStart; i <= drag.IndexEnd; i++)
                Assert.AreEqual(drag.Children[i].Position.x, drag.Children[i].Renderer.transform.localPosition.x, 1e-3f, "entry " + i + " in its slot");
            CheckInvariants();
        }
    }
}
