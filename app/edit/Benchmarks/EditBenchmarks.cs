using System.Collections.Generic;
using System.IO;
using AppCaptureTests;
using AppEdit;
using AppEditTests;
using AppMovie;
using AppUI;
using DerudTesting;
using TolvarEngine;
using VuzerAroved;
using VuzerAroved.SceneManagement;
using Object = VuzerAroved.Object;
using static AppEditBenchmarks.EditorBench;

namespace AppEditBenchmarks
{
    // The editors' two picture paths over the project's managers on the graphics device, each
    // beside its anchor in C:
    // - the frame view switched to a 1280 x 720 frame: the movie editor shows another frame (its
    //   picture read and decoded, the sepia filter's layer and overlay, the frame's adjustments
    //   (1.5, 1.5, 0.25, 0.5) and three text cards laid out), then the view's camera draws one
    //   frame into a 1280 x 720 target and one pixel is read back; beside the picture read,
    //   decoded by libjpeg-turbo, handed to glTexImage2D and drawn as one quad with the same
    //   filter program;
    // - a 4032 x 3024 photo of orientation 6 imported: from the picker's answer (ImagePicked's
    //   handler) until the picture screen shows it upright; beside libjpeg-turbo decoding the
    //   file and glTexImage2D. The frames the download threads' reads wait pass as fast as the
    //   host runs them: latency, not work.
    public static class EditBenchmarks
    {
        const int ViewWidth = 1280;
        const int ViewHeight = 720;
        const int PhotoWidth = 4032;
        const int PhotoHeight = 3024;
        const string FilterShader = "Movie Filter Sepia";
        static readonly float[] s_Look = { 1.5f, 1.5f, 0.25f, 0.5f };
        // Both sides are mostly llvmpipe's threads rasterising, whose times swing with the
        // machine's load: the median of seven interleaved runs moved by half from run to run.
        const int FrameViewRounds = 41;

        static GameObject s_Host;
        static PrefabLoader s_Loader;
        static EditMovieMenu s_Editor;
        static Camera s_ViewCamera;
        static RenderTexture s_Screen;
        static Texture2D s_Pixel;
        static readonly List<int> s_FrameIds = new List<int>();
        static int s_Shown;
        static SelectImageMenu s_Picker;
        static string s_Photo;

        static Texture2D Ramps(int width, int height, byte alpha = 255)
        {
            Texture2D texture = new Texture2D(width, height, TextureFormat.RGBA32, false);
            Color32[] pixels = new Color32[width * height];
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    pixels[y * width + x] = new Color32((byte)(16 + x * 224 / (width - 1)), (byte)(16 + y * 224 / (height - 1)), (byte)(240 - (x + y) * 224 / (width + height - 2)), alpha);
            texture.SetPixels32(pixels);
            texture.Apply();
            return texture;
        }

        static void StartManagers()
        {
            EditorBench bench = EditorBench.StartManagers(new[] { typeof(UIPanel), typeof(UITexture), typeof(UIWidget), typeof(UILabel), typeof(UIAnchor), typeof(UIFont), typeof(UIScreen), typeof(UICamera),
                                                                   typeof(AdjustEffectController), typeof(FilterEffectController), typeof(PrefabLoader), typeof(WidgetScreenManager), typeof(PopupManager),
                                                                   typeof(NavigationManager), typeof(TextFieldManager), typeof(TextField), typeof(EditMovieMenu), typeof(SelectImageMenu), typeof(BuiltInImageItem),
                                                                   typeof(UIToggle), typeof(UIGrid) },
                                                          "bench editors", "edit-bench");
            s_Host = bench.host;
            s_Loader = bench.loader;
            FilterEffectController filters = bench.filters;
            // An overlay lets the picture through, as the content's vignettes and grain do.
            Engine.AddResource("Filters/Sepia", Ramps(ViewWidth, ViewHeight, 48));
            filters.Filters = new List<FilterEffectDefinition>
            {
                new FilterEffectDefinition { Type = EFilterType.Neutral, Shader = Shader.Find("Movie Filter Neutral") },
                new FilterEffectDefinition { Type = EFilterType.Sepia, Shader = Shader.Find(FilterShader), Texture = new RData("Filters", "Sepia", typeof(Texture2D)) },
            };
        }

        // The cards' prefab as the content's (a label placed by its anchor) in one typeface,
        // saved active as the content's are: it waits on a shelf that is not.
        static void DressTexts()
        {
            TextFieldManager texts = TextFieldManager.Instance;
            GameObject shelf = Child("prefabs", s_Host);
            shelf.SetActive(false);
            GameObject prefab = Child("TextField", shelf);
            TextField field = Add<TextField>(prefab);
            field.label = Add<UILabel>(prefab);
            field.label.SetDimensions(560, 64);
            field.label.fontSize = 40;
            field.anchor = Add<UIAnchor>(prefab);
            field.anchor.enabled = false;
            texts.TextFieldPrefab = s_Loader.Add("TextField", prefab);
            texts.Colors = new List<Color> { Color.white, Color.red, Color.blue };
            UIFont font = Add<UIFont>(Child("font", s_Host));
            Font face = Font.CreateDynamicFontFromOSFont("DejaVu Sans", 40);
            face.material.shader = Engine.LoadedShader("GUI/Text Shader");
            font.dynamicFont = face;
            texts.Fonts = new List<UIFont> { font };
        }

        // Two 1280 x 720 frames under the sepia filter, each adjusted and with three cards.
        static void MakeMovie()
        {
            ProjectManager.Instance.CreateMovie("Edit", "Bench", 0, 0);
            int movieId = MovieManager.Instance.SelectedMovieId;
            MovieManager.Instance.LoadMovieById(movieId).Filter = (int)EFilterType.Sepia;
            for (int i = 0; i < 2; ++i)
            {
                FrameSave created = null;
                Texture2D picture = Ramps(ViewWidth, ViewHeight);
                MovieManager.Instance.CreateFrame(movieId, picture, frame => created = frame, false);
                FramesUntil(() => created != null, "frame " + i + "'s creation");
                Object.DestroyImmediate(picture);
                created.Brightness = s_Look[0];
                created.Contrast = s_Look[1];
                created.Hue = s_Look[2];
                created.Saturation = s_Look[3];
                for (int card = 0; card < 3; ++card)
                    created.TextList.Add(new TextData { Text = "Carte " + card, FontColor = card, PositionX = -0.3f + 0.3f * card, PositionY = 0.3f - 0.3f * card });
                s_FrameIds.Add(created.Id);
            }
            FrameManager.Instance.SelectFrame(s_FrameIds[0]);
        }

        static UITexture View(GameObject parent, string name, int depth)
        {
            UITexture texture = Add<UITexture>(Child(name, parent));
            texture.SetDimensions(ViewWidth, ViewHeight);
            texture.depth = depth;
            return texture;
        }

        static void OpenEditor()
        {
            GameObject screen = Child("Edit movie", s_Host);
            screen.SetActive(false);
            s_Editor = Add<EditMovieMenu>(screen);
            s_Editor.m_Cameras.Add(Child("screen camera", screen).AddComponent<Camera>());
            GameObject view = Child("frame view", screen);
            Add<UIPanel>(view);
            s_Editor.pictureWidget = View(view, "picture", 0);
            s_Editor.filterWidget = View(view, "filter", 1);
            s_Editor.filterOverlayWidget = View(view, "filter overlay", 2);
            s_Editor.frameViewWidget = s_Editor.pictureWidget;
            // As the screens' text panels: the view's size, without a clipping shader.
            UIPanel textPanel = Add<UIPanel>(Child("text panel", view));
            textPanel.depth = 1;
            textPanel.clipping = UIPanel.Clipping.ConstrainOnly;
            textPanel.baseClipRegion = new Vector4(0f, 0f, ViewWidth, ViewHeight);
            s_Editor.textPanel = textPanel;
            screen.SetActive(true);
            Frame();
            s_Screen = new RenderTexture(ViewWidth, ViewHeight, 24);
            GameObject eye = Child("view camera", s_Host);
            eye.transform.position = new Vector3(0f, 0f, -10f);
            s_ViewCamera = eye.AddComponent<Camera>();
            s_ViewCamera.orthographic = true;
            s_ViewCamera.orthographicSize = ViewHeight / 2f;
            s_ViewCamera.nearClipPlane = 0.1f;
            s_ViewCamera.farClipPlane = 100f;
            s_ViewCamera.clearFlags = CameraClearFlags.SolidColor;
            s_ViewCamera.backgroundColor = Color.black;
            s_ViewCamera.targetTexture = s_Screen;
            s_ViewCamera.enabled = false;
            s_Pixel = new Texture2D(1, 1, TextureFormat.RGB24, false);
            SwitchFrame();
            List<TextField> cards = TextFieldManager.Instance.TextFields;
            if (cards.Count != 3 || !cards[0].gameObject.activeInHierarchy || Mathf.Abs(cards[0].transform.localPosition.x + 0.3f * ViewWidth) > 1f)
                Fail("the frame view does not show its three cards in their places");
            if (s_Editor.filterWidget.material.shader.name != FilterShader || s_Editor.filterOverlayWidget.mainTexture == null)
                Fail("the frame view is not under the sepia filter");
        }

        // The other frame shown, its look set and its cards laid out, then one frame drawn.
        static void SwitchFrame()
        {
            s_Shown = 1 - s_Shown;
            int id = s_FrameIds[s_Shown];
            s_Editor.DisplayFrame(new FrameScrollListContent.FrameData { FrameId = id, Menu = s_Editor });
            FramesUntil(() => s_Editor.pictureWidget.material != null, "frame " + id + "'s view");
            Frame();
            s_ViewCamera.Render();
            RenderTexture.active = s_Screen;
            s_Pixel.ReadPixels(new Rect(0, 0, 1, 1), 0, 0);
            RenderTexture.active = null;
            Texture picture = s_Editor.pictureWidget.mainTexture;
            if (picture == null || picture.width != ViewWidth)
                Fail("frame " + id + "'s picture is not shown");
        }

        static void OpenPicker()
        {
            GameObject prefab = Child("Thumbnail", s_Host);
            prefab.SetActive(false);
            BuiltInImageItem item = Add<BuiltInImageItem>(prefab);
            item.toggle = Add<UIToggle>(prefab);
            item.thumbnailView = Add<UITexture>(Child("view", prefab));
            GameObject screen = Child("Select image", s_Host);
            screen.SetActive(false);
            s_Picker = Add<SelectImageMenu>(screen);
            s_Picker.thumbnailPrefab = s_Loader.Add("Thumbnail", prefab);
            s_Picker.thumbnailGrid = Add<UIGrid>(Child("grid", screen));
            GameObject parent = Child("image parent", screen);
            Add<UIPanel>(parent);
            s_Picker.imageView = Add<UITexture>(Child("image", parent));
            s_Picker.importedIndicator = Child("imported", screen);
            GameObject import = Child("import item", screen);
            s_Picker.importItem = Add<BuiltInImageItem>(import);
            s_Picker.importItem.toggle = Add<UIToggle>(import);
            // Away from the frame view's camera, which would draw the photo with the editor.
            screen.transform.position = new Vector3(0f, 100000f, 0f);
            screen.SetActive(true);
            Frame();
            s_Photo = Photos.Write(BenchScratch.NewFolder("edit-bench-photos"), "a photo.jpg", Photos.Jpeg(PhotoWidth, PhotoHeight, 6));
            ImportPhoto();
            if (s_Picker.imageView.transform.localRotation == Quaternion.identity)
                Fail("the photo of orientation 6 is not turned");
        }

        // The picker's answer until the photo is shown turned; the view lets the photo go first,
        // as choosing the import item does.
        static void ImportPhoto()
        {
            s_Picker.DestroyTexture();
            s_Picker.ImportCallback(s_Photo);
            FramesUntil(() => s_Picker.imageView.mainTexture != null, "the photo's load");
            if (s_Picker.LoadError != null || s_Picker.imageView.mainTexture.width != PhotoWidth)
                Fail("the photo was not read: " + s_Picker.LoadError);
        }

        public static BenchCase[] Cases()
        {
            StartManagers();
            DressTexts();
            MakeMovie();
            OpenEditor();
            OpenPicker();
            string glsl = Path.Combine(Engine.ContentShadersFolder(), "Movie-Adjust.glsl");
            Color tint = s_Editor.filterWidget.material.GetColor("_Tint");
            if (!Engine.PrepareFrameViewAnchor(glsl, "FILTER_MULTIPLY", ViewWidth, ViewHeight, s_Look[0], s_Look[1], s_Look[2], s_Look[3], tint.r, tint.g, tint.b))
                Fail("the frame view anchor's target or program was refused");
            string[] pictures = { FrameManager.GetFilePath(s_FrameIds[0], false, false), FrameManager.GetFilePath(s_FrameIds[1], false, false) };
            int anchorShown = 0;
            string photo = "/" + s_Photo;
            return new[]
            {
                new BenchCase("frame view to a 1280 x 720 frame: picture, sepia, adjustments, 3 cards, one frame", SwitchFrame,
                              "libjpeg-turbo, glTexImage2D, one quad of the filter program", () =>
                              {
                                  anchorShown = 1 - anchorShown;
                                  if (!Engine.RunFrameViewAnchor(pictures[anchorShown]))
                                      Fail("the frame view anchor failed");
                              }, 1.5, FrameViewRounds),
                new BenchCase("a 4032 x 3024 photo of orientation 6 from ImagePicked to shown upright", ImportPhoto,
                              "libjpeg-turbo decode and glTexImage2D", () =>
                              {
                                  if (!Engine.RunPhotoAnchor(photo))
                                      Fail("the photo anchor failed");
                              }, 1.3),
            };
        }
    }
}
