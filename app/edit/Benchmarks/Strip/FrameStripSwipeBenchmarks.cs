using System.Collections.Generic;
using System.IO;
using AppCaptureTests;
using AppEdit;
using AppMovie;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;
using Object = VuzerAroved.Object;
using AppEditBenchmarks;
using static AppEditBenchmarks.EditorBench;

namespace AppStripBenchmarks
{
    // The movie editor's frame strip under a swipe: a 40-frame movie (a poster and 39 frames of
    // 1280 x 720 pictures) in the editor's drag-and-drop list as the content dresses it (a camera
    // of its own, 360 x 204 entries 8 apart, each a thumbnail under the movie's filter with its
    // overlay, icons, drag looks and drag area), and a finger held on the strip's drag area moving
    // 200 units a frame for 60 frames, towards the end and back on alternate runs: the camera
    // follows, the window of nine entries slides some 30 entries on and each entry that comes in
    // loads its thumbnail. Beside it the anchor: a script loop moving the same nine entries,
    // their thumbnails shown, as far over 60 frames. Both strips live through both cases, so each
    // frame also carries the other's idle update.
    public static class FrameStripSwipeBenchmarks
    {
        const int MovieFrames = 40;
        const int SwipeFrames = 60;
        const float Step = 200f;
        const int EntryWidth = 360;
        const int EntryHeight = 204;
        static readonly string[] s_FilterShaders = { "Movie Filter Neutral", "Movie Filter Sepia" };

        static GameObject s_Host;
        static PrefabLoader s_Loader;
        static EditMovieMenu s_Editor;
        static GameObject s_DragArea;
        static Transform s_HandRow;

        static Texture2D Ramps(int width, int height, int shift)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(16 + (x + shift) % width * 224 / (width - 1)), (byte)(16 + y * 224 / (height - 1)), (byte)(240 - (x + y) * 224 / (width + height - 2)), 255);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        static void StartManagers()
        {
            EditorBench bench = EditorBench.StartManagers(new[] { typeof(UIPanel), typeof(UITexture), typeof(UIWidget), typeof(UILabel), typeof(UIScreen), typeof(UICamera), typeof(UIToggle),
                                                                   typeof(AdjustEffectController), typeof(FilterEffectController), typeof(PrefabLoader), typeof(WidgetScreenManager), typeof(PopupManager),
                                                                   typeof(NavigationManager), typeof(TextFieldManager), typeof(EditMovieMenu), typeof(DragAndDropScrollList), typeof(EditableFrameScrollListContent),
                                                                   typeof(FrameScrollListContent), typeof(DragAndDropItem), typeof(UIDragScrollCamera), typeof(UIDraggableScrollCamera), typeof(UIViewport),
                                                                   typeof(SpringPosition), typeof(UIRoot) },
                                                          "bench strip", "strip-bench", 1280, 720);
            s_Host = bench.host;
            s_Loader = bench.loader;
            FilterEffectController filters = bench.filters;
            filters.Filters = new List<FilterEffectDefinition>();
            for (int type = 0; type < s_FilterShaders.Length; ++type)
                filters.Filters.Add(new FilterEffectDefinition { Type = (EFilterType)type, Shader = Shader.Find(s_FilterShaders[type]) });
        }

        // A poster and 39 frames, each its own picture; the movie under the sepia filter.
        static void MakeMovie()
        {
            ProjectManager.Instance.CreateMovie("Strip", "Bench", 0, 0);
            int movieId = MovieManager.Instance.SelectedMovieId;
            MovieManager.Instance.LoadMovieById(movieId).Filter = (int)EFilterType.Sepia;
            int first = -1;
            for (int i = 0; i < MovieFrames; ++i)
            {
                FrameSave created = null;
                Texture2D picture = Ramps(1280, 720, i * 31);
                MovieManager.Instance.CreateFrame(movieId, picture, frame => created = frame, i == 0);
                FramesUntil(() => created != null, "frame " + i + "'s creation");
                Object.DestroyImmediate(picture);
                if (first < 0)
                    first = created.Id;
            }
            FrameManager.Instance.SelectFrame(first);
        }

        static UITexture Texture(GameObject parent, string name, int width, int height, int depth)
        {
            UITexture texture = Add<UITexture>(Child(name, parent));
            texture.SetDimensions(width, height);
            texture.depth = depth;
            return texture;
        }

        // The editable entry as the content dresses it, its sprites drawn as plain widgets.
        static RData EntryPrefab()
        {
            GameObject prefab = Child("Frame entry", s_Host);
            prefab.SetActive(false);
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = EntryWidth;
            guide.height = EntryHeight;
            EditableFrameScrollListContent entry = Add<EditableFrameScrollListContent>(prefab);
            entry.SizorGuide = guide;
            entry.m_Toggle = Add<UIToggle>(prefab);
            entry.m_DragItem = Add<DragAndDropItem>(prefab);
            entry.m_DragItem.restriction = UIDragDropItem.Restriction.PressAndHold;
            Add<UIDragScrollCamera>(prefab);
            entry.highlight = Texture(prefab, "Highlight", EntryWidth + 8, EntryHeight + 8, 0);
            entry.frameBorder = Texture(prefab, "Border", EntryWidth, EntryHeight, 1);
            entry.thumbnailWidget = Texture(prefab, "Thumbnail", FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, 2);
            entry.thumbnailOverlay = Texture(prefab, "Thumbnail Overlay", FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, 3);
            entry.frameDecoration = Texture(prefab, "Decoration", 20, 20, 4).gameObject;
            entry.multipleDragObject = Texture(prefab, "Stack", EntryWidth, EntryHeight, -1).gameObject;
            entry.dragSelectedObject = Texture(prefab, "Dragged", EntryWidth, EntryHeight, 5).gameObject;
            entry.previewObject = Texture(prefab, "Drop Preview", EntryWidth, EntryHeight, 5).gameObject;
            GameObject quantity = Texture(prefab, "Quantity", 44, 44, 6).gameObject;
            entry.quantityLabel = Add<UILabel>(Child("Count", quantity));
            foreach (GameObject look in new[] { entry.highlight.gameObject, entry.multipleDragObject, entry.dragSelectedObject, entry.previewObject, quantity })
                look.SetActive(false);
            for (int slot = 0; slot < 3; ++slot)
            {
                Transform place = Child("Icon Slot " + slot, prefab).transform;
                place.localPosition = new Vector3(-EntryWidth / 2f + 26f + 44f * slot, -EntryHeight / 2f + 26f);
                entry.iconSlots.Add(place);
            }
            entry.textIcon = Texture(prefab, "Text Icon", 38, 38, 6);
            entry.soundIcon = Texture(prefab, "Sound Icon", 38, 38, 6);
            entry.adjustmentsIcon = Texture(prefab, "Adjustments Icon", 38, 38, 6);
            entry.editButtonObject = Texture(prefab, "Edit", 90, 46, 10).gameObject;
            foreach (UIWidget icon in new[] { entry.textIcon, entry.soundIcon, entry.adjustmentsIcon })
                icon.gameObject.SetActive(false);
            entry.editButtonObject.SetActive(false);
            return s_Loader.Add("Frame entry", prefab);
        }

        // A screen's root as the content makes it: a root of fixed height 720 (the lists' padding
        // and the drag are in its units), scaled to two units high, with its panel.
        static GameObject ScreenRoot(string name)
        {
            GameObject root = Child(name, s_Host);
            UIRoot uiRoot = Add<UIRoot>(root);
            uiRoot.scalingStyle = UIRoot.Scaling.FixedHeight;
            uiRoot.manualHeight = 720;
            root.transform.localScale = Vector3.one * (2f / 720f);
            Add<UIPanel>(root);
            return root;
        }

        // The strip as the editor's: the list under a camera of its own far to the side, whose
        // viewport is the 1260 x 216 window at the screen's bottom, and the drag area of its empty
        // part on that camera. The list's fields are set before it wakes.
        static void OpenEditor()
        {
            GameObject screen = ScreenRoot("Edit movie");
            screen.SetActive(false);
            s_Editor = Add<EditMovieMenu>(screen);
            Camera screenCamera = Child("screen camera", screen).AddComponent<Camera>();
            s_Editor.m_Cameras.Add(screenCamera);
            GameObject view = Child("frame view", screen);
            Add<UIPanel>(view);
            s_Editor.pictureWidget = Texture(view, "picture", 768, 432, 0);
            s_Editor.filterWidget = Texture(view, "filter", 768, 432, 1);
            s_Editor.filterOverlayWidget = Texture(view, "filter overlay", 768, 432, 2);
            s_Editor.frameViewWidget = s_Editor.pictureWidget;
            s_Editor.textPanel = Add<UIPanel>(Child("text panel", view));

            Vector3 centre = new Vector3(0f, -250f);
            Transform topLeft = Child("Frame List Top Left", screen).transform;
            topLeft.localPosition = centre + new Vector3(-630f, EntryHeight / 2f + 6f);
            Transform bottomRight = Child("Frame List Bottom Right", screen).transform;
            bottomRight.localPosition = centre + new Vector3(630f, -EntryHeight / 2f - 6f);
            GameObject host = Child("Frame List Host", screen);
            host.transform.localPosition = new Vector3(8000f, 0f, 0f);
            GameObject cameraObject = Child("Frame List Camera", host);
            Camera listCamera = cameraObject.AddComponent<Camera>();
            listCamera.orthographic = true;
            listCamera.enabled = false;
            UIDraggableScrollCamera drag = Add<UIDraggableScrollCamera>(cameraObject);
            drag.scale = new Vector2(1f, 0f);
            UIViewport viewport = Add<UIViewport>(cameraObject);
            viewport.sourceCamera = screenCamera;
            viewport.topLeft = topLeft;
            viewport.bottomRight = bottomRight;
            DragAndDropScrollList list = Add<DragAndDropScrollList>(Child("Frame List", host));
            list.m_ScrollCamera = listCamera;
            list.m_Vertical = false;
            list.m_Alignment = ScrollAlignment.Center;
            list.FirstMovableIndex = 1;
            list.MinSelectedCount = 1;
            list.m_Padding = new Vector2(8f, 0f);
            s_Editor.frameList = list;
            s_Editor.frameItemPrefab = EntryPrefab();
            s_DragArea = Child("Frame List Drag Area", cameraObject);
            UIWidget area = Add<UIWidget>(s_DragArea);
            area.SetDimensions(1260, EntryHeight + 12);
            area.depth = -10;
            Add<UIDragScrollCamera>(s_DragArea).draggableCamera = drag;

            screen.SetActive(true);
            FramesUntil(() => list.IsInited, "the strip's fill");
            FramesUntil(() => list.SelectedItemList.Count > 0, "the strip's first selection");
            FramesUntil(() => ShownThumbnails(list) == list.QtyToDisplay, "the shown entries' thumbnails");
            if (list.Children.Count != MovieFrames || list.QtyToDisplay != AbstractFramedMenu.MaxDisplayedEntries)
                Fail("the strip holds " + list.Children.Count + " entries, " + list.QtyToDisplay + " shown");
        }

        static int ShownThumbnails(DragAndDropScrollList list)
        {
            int shown = 0;
            foreach (ChildData child in list.Children)
            {
                FrameScrollListContent entry = child.Renderer as FrameScrollListContent;
                if (entry != null && entry.ThumbnailTexture != null && entry.thumbnailWidget.mainTexture == entry.ThumbnailTexture)
                    shown++;
            }
            return shown;
        }

        // The same entries the strip shows, copied from its prefab with the shown thumbnails and
        // their materials, in a row under a host of their own.
        static void MakeHandRow()
        {
            GameObject host = Child("hand strip host", ScreenRoot("hand strip screen"));
            host.transform.localPosition = new Vector3(-8000f, 0f, 0f);
            s_HandRow = Child("hand strip", host).transform;
            GameObject prefab = (GameObject)s_Loader.Assets["Frame entry"];
            int placed = 0;
            foreach (ChildData child in s_Editor.frameList.Children)
            {
                FrameScrollListContent shown = child.Renderer as FrameScrollListContent;
                if (shown == null)
                    continue;
                GameObject copy = (GameObject)Object.Instantiate(prefab);
                copy.transform.parent = s_HandRow;
                copy.transform.localPosition = new Vector3(placed++ * (EntryWidth + 8f), 0f, 0f);
                copy.SetActive(true);
                FrameScrollListContent entry = copy.GetComponent<FrameScrollListContent>();
                entry.thumbnailWidget.material = shown.thumbnailWidget.material;
                entry.thumbnailWidget.mainTexture = shown.ThumbnailTexture;
            }
            Frame();
        }

        // The finger goes down on the strip's empty part and stays down; the first move only
        // starts the drag, as the list's camera takes it.
        static void Press()
        {
            UICamera.currentTouch = new UICamera.MouseOrTouch();
            UICamera.currentTouchID = 1;
            s_DragArea.SendMessage("OnPress", true, SendMessageOptions.DontRequireReceiver);
            s_DragArea.SendMessage("OnDragStart", SendMessageOptions.DontRequireReceiver);
            s_DragArea.SendMessage("OnDrag", Vector2.zero, SendMessageOptions.DontRequireReceiver);
        }

        static void Swipe(float step)
        {
            for (int i = 0; i < SwipeFrames; ++i)
            {
                s_DragArea.SendMessage("OnDrag", new Vector2(step, 0f), SendMessageOptions.DontRequireReceiver);
                Frame();
            }
        }

        static void HandSwipe(float step)
        {
            for (int i = 0; i < SwipeFrames; ++i)
            {
                s_HandRow.localPosition += new Vector3(step, 0f, 0f);
                Frame();
            }
        }

        public static BenchCase[] Cases()
        {
            StartManagers();
            MakeMovie();
            OpenEditor();
            MakeHandRow();
            Press();
            Transform camera = s_Editor.frameList.ScrolledTransform;
            float start = camera.localPosition.x;
            Swipe(-Step);
            if (camera.localPosition.x - start < SwipeFrames * Step - 1f || s_Editor.frameList.IndexStart < 25)
                Fail("the swipe moved the strip " + (camera.localPosition.x - start) + " units, its window from entry " + s_Editor.frameList.IndexStart);
            Swipe(Step);
            bool forward = true, handForward = true;
            return new[]
            {
                new BenchCase("a 60-frame swipe of a 40-frame movie's strip", () =>
                              {
                                  Swipe(forward ? -Step : Step);
                                  forward = !forward;
                              },
                              "its nine shown entries moved as far by a loop", () =>
                              {
                                  HandSwipe(handForward ? -Step : Step);
                                  handForward = !handForward;
                              }, 1.5),
            };
        }
    }
}
