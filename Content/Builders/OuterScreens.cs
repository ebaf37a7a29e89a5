using System.Collections.Generic;
using AppScreens;
using AppUI;
using DerudBuilding;
using GestureKitScripts;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The home road's other screens, each a prefab at its screens table path: the gallery
    // ("Screens/Menus/Movie Gallery/MovieGalleryMenu": its rows seen through a window of the
    // screen by a camera of their own, the bottom bar, back and the two batch commands) with its
    // row ("Screens/Menus/Movie Gallery/MovieListItem": the new-movie slot and two movie cells,
    // each a toggle of one group), the options ("Screens/Menus/OptionsMenu": the volume slider,
    // about, the demo restore, done and back, sliding in and out with widget tweeners) and the tutorial ("Screens/Menus/TutorialMenu":
    // eleven slides drawn here, paged by its arrows and by the gesture kit's swipes, sliding in
    // and out with named tweens).
    public class OuterScreens : IContentBuilder
    {
        public const string GalleryPath = "Screens/Menus/Movie Gallery/MovieGalleryMenu";
        public const string GalleryRowPath = "Screens/Menus/Movie Gallery/MovieListItem";
        public const string OptionsPath = "Screens/Menus/OptionsMenu";
        public const string TutorialPath = "Screens/Menus/TutorialMenu";
        public const string SlideFolder = "Screens/Tutorial/";
        public const string SlideKeyFormat = "TUTORIAL_SLIDE_{0}";
        // The cells of one row share this toggle group: one movie is selected at a time.
        public const int CellGroup = 7;

        const int RowWidth = 900;
        const int RowHeight = 250;
        const int CellWidth = 420;
        const int CellHeight = 236;
        const int SlideWidth = 720;
        const int SlideHeight = 405;
        static readonly Vector3 GalleryOrigin = new Vector3(12000f, 0f, 0f);
        static readonly Color CellColour = new Color(0.85f, 0.9f, 1f, 1f);
        static readonly Color Accent = new Color(0.95f, 0.6f, 0.15f, 1f);

        public int Order { get { return 4; } }

        public void Build()
        {
            AddGallery(AddGalleryRow());
            AddOptions();
            AddTutorial();
            AddProbe();
        }

        // The engine demo reads the app's screens back by their table values (the collection
        // screen by its resource) and names what each leaves unwired.
        static void AddProbe()
        {
            GameObject probe = ContentBuild.CreateRoot("ScreenPrefabProbe");
            ScreenPrefabProbe reader = probe.AddComponent<ScreenPrefabProbe>();
            reader.screenNames = new List<string>
            {
                EScreen.MAIN_MENU.ToString(), EScreen.MOVIE_GALLERY_MENU.ToString(), EScreen.OPTIONS_MENU.ToString(), EScreen.ABOUT_MENU.ToString(),
                EScreen.TUTORIAL_MENU.ToString(), EScreen.RENDER_MOVIE_MENU.ToString(), EScreen.COMPLETE_RENDER_MENU.ToString(),
                EScreen.RENDER_PDF_MENU.ToString(), EScreen.BUILD_VERSION.ToString(),
            };
            reader.screens = new List<RData> { ContentBuild.Reference(CollectionScreens.CollectionMenuPath, typeof(GameObject)) };
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);

            // It reads every label of the app's screens back too, in each of the table's languages.
            GameObject texts = ContentBuild.CreateRoot("ScreenTextsProbe");
            texts.AddComponent<ScreenTextsProbe>().screens = new List<RData>
            {
                ContentBuild.Reference(CollectionScreens.CollectionMenuPath, typeof(GameObject)), ContentBuild.Reference(UiKitScreens.GatePath, typeof(GameObject)),
            };
            ContentBuild.AddSceneRoot(EngineDemo.Scene, texts);
        }

        static RData AddGalleryRow()
        {
            GameObject root = ContentBuild.CreateRoot("MovieListItem");
            root.layer = WidgetParts.UILayer;
            UIWidget guide = root.AddComponent<UIWidget>();
            guide.SetDimensions(RowWidth, RowHeight);
            MovieListItem row = root.AddComponent<MovieListItem>();
            row.SizorGuide = guide;
            Vector3 left = new Vector3(-RowWidth / 4f, 0f), right = new Vector3(RowWidth / 4f, 0f);
            row.newMovieButton = WidgetParts.Button(root, row, "New Movie", "GALLERY_NEW_MOVIE", left, CellWidth, CellHeight, "OnNewMovieClicked").gameObject;
            row.newMovieButton.AddComponent<UIDragScrollCamera>();
            row.leftToggle = Cell(root, row, "Left", left);
            row.rightToggle = Cell(root, row, "Right", right);
            // Saved inactive, so its copies wake in the list's pool.
            root.SetActive(false);
            ContentBuild.AddResource(GalleryRowPath, root);
            return ContentBuild.Reference(GalleryRowPath, typeof(GameObject));
        }

        // A movie's cell: its thumbnail over the title and the author, the draft mark in a
        // corner, the selection frame behind; turning its toggle reports to the row.
        static MovieToggle Cell(GameObject root, MovieListItem row, string name, Vector3 position)
        {
            UISprite background = WidgetParts.Sprite(root, name, "button", position, CellWidth, CellHeight, 1);
            background.color = CellColour;
            GameObject cell = background.gameObject;
            // A drag that begins on a cell scrolls the gallery (the list hands its camera to the
            // row's drag areas); only a tap selects it.
            WidgetTools.AddWidgetCollider(cell, true);
            cell.AddComponent<UIDragScrollCamera>();
            MovieToggle toggle = cell.AddComponent<MovieToggle>();
            UISprite frame = WidgetParts.Sprite(cell, "Selected", "white", Vector3.zero, CellWidth - 12, CellHeight - 12, 2);
            frame.color = Accent;
            UIToggle selection = cell.AddComponent<UIToggle>();
            selection.group = CellGroup;
            selection.optionCanBeNone = true;
            selection.instantTween = true;
            selection.activeSprite = frame;
            EventDelegate call = new EventDelegate(row, "OnSelectionChanged");
            call.parameters[0] = new EventDelegate.Parameter(selection, "value");
            call.parameters[1] = new EventDelegate.Parameter(toggle, null);
            selection.onChange.Add(call);
            GameObject thumbnail = ContentBuild.CreateChild(cell, "Thumbnail");
            thumbnail.layer = WidgetParts.UILayer;
            thumbnail.transform.localPosition = new Vector3(0f, 28f);
            toggle.thumbnail = thumbnail.AddComponent<UITexture>();
            toggle.thumbnail.SetDimensions(288, 162);
            toggle.thumbnail.depth = 3;
            toggle.titleLabel = WidgetParts.Label(cell, "Title", new Vector3(0f, -76f), CellWidth - 30, 36, 30, 4);
            toggle.titleLabel.color = Color.black;
            toggle.authorLabel = WidgetParts.Label(cell, "Author", new Vector3(0f, -102f), CellWidth - 30, 26, 22, 4);
            toggle.authorLabel.color = new Color(0.25f, 0.25f, 0.3f, 1f);
            UISprite draft = WidgetParts.Sprite(cell, "Draft", "disc", new Vector3(CellWidth / 2f - 30f, CellHeight / 2f - 30f), 32, 32, 5);
            draft.color = Accent;
            toggle.draftMarker = draft.gameObject;
            return toggle;
        }

        static void AddGallery(RData row)
        {
            GameObject root;
            Camera camera;
            MovieGalleryMenu menu = WidgetParts.MenuScreen<MovieGalleryMenu>("MovieGalleryMenu", out root, out camera);
            menu.uiCamera = camera;
            menu.itemPrefab = row;
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 315f), 600, 70, 48, 2), "GALLERY_TITLE");
            menu.movieList = WidgetParts.ScrollListWindow(root, camera, "Movie List", GalleryOrigin, new Vector3(-470f, 275f), new Vector3(470f, -225f), true, 2f);
            // The movies stay inside the window: it opens with the first row at its top.
            menu.movieList.m_Constraint = ScrollConstraint.ViewInside;
            WidgetParts.ListDragArea(menu.movieList, "Movie List Drag Area", 940, 500);
            WidgetParts.Button(root, menu, "Back", "COMMON_BACK_ARROW", new Vector3(-570f, 305f), 100, 80, "OnBackClicked");
            BatchButton(root, menu, "Render All", "GALLERY_ALL_MOVIES", new Vector3(555f, 120f), "RenderAllMovies");
            BatchButton(root, menu, "Render All PDFs", "GALLERY_ALL_PDFS", new Vector3(555f, 0f), "RenderAllPDFs");
            float y = -295f;
            menu.editButton = WidgetParts.Button(root, menu, "Edit", "GALLERY_EDIT", new Vector3(-480f, y), 220, 80, "OnEditClicked");
            menu.playButton = WidgetParts.Button(root, menu, "Play", "GALLERY_PLAY", new Vector3(-240f, y), 220, 80, "OnPlayClicked");
            menu.pdfButton = WidgetParts.Button(root, menu, "PDF", "GALLERY_PDF", new Vector3(0f, y), 220, 80, "OnExportClicked");
            menu.saveToDeviceButton = WidgetParts.Button(root, menu, "Save To Device", "COMMON_SAVE", new Vector3(240f, y), 220, 80, "OnSaveToDeviceClicked");
            menu.deleteButton = WidgetParts.Button(root, menu, "Delete", "COMMON_DELETE", new Vector3(480f, y), 220, 80, "OnDeleteClicked");
            WidgetParts.SaveScreen(GalleryPath, root);
        }

        // A batch command: the batch is prepared over the valid movies before its screen opens.
        static void BatchButton(GameObject root, MovieGalleryMenu menu, string name, string key, Vector3 position, string handler)
        {
            UIButton button = WidgetParts.Button(root, menu, name, key, position, 150, 90, "PrepareAutomaticRendering");
            button.onClick.Add(new EventDelegate(menu, handler));
            button.GetComponentInChildren<UILabel>().fontSize = 26;
        }

        static void AddOptions()
        {
            GameObject root;
            Camera camera;
            OptionsMenu menu = WidgetParts.MenuScreen<OptionsMenu>("OptionsMenu", out root, out camera);
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 260f), 600, 80, 48, 2), "MAIN_MENU_OPTIONS");
            WidgetParts.Localised(WidgetParts.Label(root, "Volume Label", new Vector3(0f, 150f), 600, 50, 34, 2), "OPTIONS_VOLUME");
            UISprite back = WidgetParts.Sprite(root, "Volume", "white", new Vector3(0f, 80f), 600, 24, 2);
            back.color = new Color(0.3f, 0.3f, 0.35f, 1f);
            // The bar reads a touch against the fill's corners: the fill covers the slider from
            // its origin and shows the value by its draw region.
            UISprite fill = WidgetParts.Sprite(back.gameObject, "Fill", "white", Vector3.zero, 600, 24, 3);
            fill.color = Accent;
            UISprite thumb = WidgetParts.Sprite(back.gameObject, "Thumb", "disc", Vector3.zero, 56, 56, 4);
            menu.volumeSlider = back.gameObject.AddComponent<UISlider>();
            menu.volumeSlider.backgroundWidget = back;
            menu.volumeSlider.foregroundWidget = fill;
            menu.volumeSlider.thumb = thumb.transform;
            menu.volumeSlider.onChange.Add(new EventDelegate(menu, "OnValueChanged"));
            WidgetTools.AddWidgetCollider(back.gameObject, true);
            WidgetParts.Button(root, menu, "About", "OPTIONS_ABOUT", new Vector3(-180f, -60f), 320, 90, "OnAboutClicked");
            WidgetParts.Button(root, menu, "Restore Demo", "OPTIONS_DEMO_MOVIE", new Vector3(180f, -60f), 320, 90, "OnExportDemoClicked");
            WidgetParts.Button(root, menu, "Done", "COMMON_DONE", new Vector3(0f, -200f), 320, 90, "OnDoneClicked");
            WidgetParts.Button(root, menu, "Back", "COMMON_BACK_ARROW", new Vector3(-570f, 305f), 100, 80, "OnBackClicked");
            ScreenSlides.AddWidgetSlide(root);
            WidgetParts.SaveScreen(OptionsPath, root);
        }

        static void AddTutorial()
        {
            GameObject root;
            Camera camera;
            TutorialMenu menu = WidgetParts.MenuScreen<TutorialMenu>("TutorialMenu", out root, out camera);
            GameObject slide = ContentBuild.CreateChild(root, "Slide");
            slide.layer = WidgetParts.UILayer;
            slide.transform.localPosition = new Vector3(0f, 50f);
            menu.slideTexture = slide.AddComponent<UITexture>();
            menu.slideTexture.SetDimensions(SlideWidth, SlideHeight);
            menu.slideTexture.depth = 1;
            menu.slideLabel = WidgetParts.Label(root, "Text", new Vector3(0f, -225f), 1000, 90, 34, 2);
            menu.previousArrow = WidgetParts.Button(root, menu, "Previous", "COMMON_BACK_ARROW", new Vector3(-500f, 50f), 110, 110, "OnPreviousClicked").gameObject;
            menu.nextArrow = WidgetParts.Button(root, menu, "Next", "COMMON_NEXT_ARROW", new Vector3(500f, 50f), 110, 110, "OnNextClicked").gameObject;
            WidgetParts.Button(root, menu, "Back", "COMMON_DONE", new Vector3(-520f, 300f), 200, 80, "OnBackClicked");
            menu.slides = new List<TutorialData>();
            for (int i = 0; i <= TutorialMenu.LastSlide; ++i)
                menu.slides.Add(Slide(i));
            // Swipes anywhere on the screen page the slides: the kit sends "OnSwipe" to this
            // object, where the menu takes it.
            SwipeRecognizer swipe = root.AddComponent<SwipeRecognizer>();
            swipe.eventMessageTarget = root;
            ScreenSlides.AddNamedSlide(root);
            WidgetParts.SaveScreen(TutorialPath, root);
        }

        // Slide i's picture: a gradient whose hue walks round the wheel, with i + 1 marks along
        // its bottom so that the pages tell apart at a glance.
        static TutorialData Slide(int index)
        {
            Color from = Color.HSVToRGB(index / 11f, 0.55f, 0.95f), to = Color.HSVToRGB((index + 3) / 11f % 1f, 0.7f, 0.7f);
            Texture2D picture = MovieManagers.Gradient("Slide" + (index + 1), SlideWidth / 2, SlideHeight / 2, from, to);
            Color32[] pixels = picture.GetPixels32();
            int width = picture.width;
            for (int mark = 0; mark <= index; ++mark)
                for (int y = 12; y < 28; ++y)
                    for (int x = 14 + mark * 28; x < 34 + mark * 28; ++x)
                        pixels[y * width + x] = new Color32(255, 255, 255, 255);
            picture.SetPixels32(pixels);
            picture.Apply();
            string path = SlideFolder + picture.name;
            ContentBuild.AddResource(path, picture);
            return new TutorialData { image = ContentBuild.Reference(path, typeof(Texture2D)), textKey = string.Format(SlideKeyFormat, index + 1) };
        }
    }
}
