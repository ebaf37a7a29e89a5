using System.Collections.Generic;
using AppEdit;
using AppMovie;
using AppUI;
using DerudBuilding;
using GestureKitScripts;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The movie editors' screens, each a prefab at its screens table path on the main layer:
    // the movie and frame editors (the frame view above the frame strip, a drag-and-drop list
    // seen by a camera of its own, their tool panels, sliders of 30 steps), the text editor, the
    // credits, the poster and picture screens (the picture on a layer of its own that a disabled
    // camera renders into a 1280 x 720 target, pinch and twist on the screen), the choice of a new
    // frame's source and the preview. Beside them the pieces the screens instantiate: the frame
    // entry and its editable form, the credits line, the picture strip's item and the three text
    // fields the text-field manager makes.
    public class EditorScreens : IContentBuilder
    {
        public const string EditMovieMenuPath = "Screens/Menus/Edit Movie/EditMovieMenu";
        public const string EditFrameMenuPath = "Screens/Menus/Edit Frame/EditFrameMenu";
        public const string EditTextMenuPath = "Screens/Menus/EditTextMenu";
        public const string CreditsMenuPath = "Screens/Menus/Credits/CreditsMenu";
        public const string MoviePosterMenuPath = "Screens/Menus/MoviePosterMenu";
        public const string NewFrameMenuPath = "Screens/Menus/NewFrameMenu";
        public const string SelectImageMenuPath = "Screens/Menus/SelectImageMenu";
        public const string QuickPreviewMenuPath = "Screens/Menus/QuickPreviewMenu";
        public const string EditableFrameEntryPath = "Screens/Menus/Edit Movie/EditableFrameEntry";
        public const string FrameEntryPath = "Screens/Menus/Edit Frame/FrameEntry";
        public const string CreditsLinePath = "Screens/Menus/Credits/CreditsLine";
        public const string ImageItemPath = "Screens/Menus/BuiltInImageItem";
        public const string TextFieldPath = "Screens/TextFields/TextField";
        public const string TitleFieldPath = "Screens/TextFields/TitleField";
        public const string AuthorFieldPath = "Screens/TextFields/AuthorField";
        public const string PictureTargetPath = "Screens/Render/PictureTarget";
        public const string SliderSeparatorPath = "Screens/Menus/SliderSeparator";

        // The frame-rate and duration sliders: 1 to 30 video frames, so 15 fps is a step.
        public const int SliderSteps = 30;
        // The frame view on the editors' and the preview's screens, in the 1280 x 720 layout.
        public const int ViewWidth = 768;
        public const int ViewHeight = 432;
        const int EntryWidth = 360;
        const int EntryHeight = 204;
        // The picture screens' picture, which only their own cameras draw.
        public const int PictureLayer = 11;
        const float PictureScale = ViewWidth / AbstractImagePickerMenu.ViewWidth;
        static readonly Vector3 ViewCentre = new Vector3(0f, 72f);
        static readonly Vector3 StripCentre = new Vector3(0f, -250f);
        // The row of buttons along the top.
        const float TopBar = 325f;
        // A list's entries lie far to the side of their screen, where only the list's camera sees them.
        // Each screen's own place, as two screens live together while one changes to the other.
        static readonly Vector3 EditMovieListOrigin = new Vector3(8000f, 0f, 0f);
        static readonly Vector3 EditFrameListOrigin = new Vector3(10000f, 0f, 0f);
        static readonly Vector3 CreditsListOrigin = new Vector3(12000f, 0f, 0f);
        static readonly Color Grey = new Color(0.4f, 0.4f, 0.42f, 1f);
        static readonly Color Accent = new Color(1f, 0.72f, 0.2f, 1f);
        static readonly Color Green = new Color(0.3f, 0.72f, 0.35f, 1f);
        static readonly Color Red = new Color(0.82f, 0.3f, 0.3f, 1f);
        // The filters' and adjustments' names, by their keys in the translation table.
        static readonly string[] s_FilterKeys = { "FILTER_NONE", "FILTER_SEPIA", "FILTER_MOONLIGHT", "FILTER_OLD_FILM", "FILTER_SUNSET", "FILTER_DREAM" };
        static readonly string[] s_AdjustmentKeys = { "ADJUST_LIGHT", "ADJUST_CONTRAST", "ADJUST_HUE", "ADJUST_COLOUR" };

        public int Order { get { return 4; } }

        public void Build()
        {
            AddTextFields();
            s_SliderSeparator = AddSliderSeparator();
            AddFrameEntry(FrameEntryPath, false);
            AddFrameEntry(EditableFrameEntryPath, true);
            AddEditMovieMenu();
            AddEditFrameMenu();
            AddEditTextMenu();
            AddCreditsLine();
            AddCreditsMenu();
            AddImageItem();
            RenderTexture target = new RenderTexture(1280, 720, 24);
            target.name = "PictureTarget";
            ContentBuild.AddResource(PictureTargetPath, target);
            AddSelectImageMenu(target);
            AddMoviePosterMenu(target);
            AddNewFrameMenu();
            AddQuickPreviewMenu();
            // The engine demo reads the screens back as the screen manager would.
            GameObject probe = ContentBuild.CreateRoot("EditorScreensProbe");
            probe.AddComponent<EditorScreensProbe>().textFieldManager = ContentBuild.Reference(MovieEditors.TextFieldManagerPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        // ---- Pieces ----------------------------------------------------------------------------

        static T Screen<T>(string name, out Camera camera) where T : MenuBase
        {
            GameObject root = WidgetParts.ScreenRoot(name);
            T menu = root.AddComponent<T>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            return menu;
        }

        // The screens table asks for it by path: the reference enters the dictionary that gives
        // such a request its GUID.
        static void Save(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            ContentBuild.Reference(path, typeof(GameObject));
        }

        // What a screen instantiates: the copies wake where they are put, at once.
        static RData SavePiece(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }

        static GameObject Child(GameObject parent, string name, Vector3 position, int layer = WidgetParts.UILayer)
        {
            GameObject go = ContentBuild.CreateChild(parent, name);
            go.layer = layer;
            go.transform.localPosition = position;
            return go;
        }

        static UISprite Tinted(GameObject parent, string name, string sprite, Vector3 position, int width, int height, int depth, Color colour)
        {
            UISprite widget = WidgetParts.Sprite(parent, name, sprite, position, width, height, depth);
            if (sprite != "button")
                widget.type = UIBasicSprite.Type.Simple;
            widget.color = colour;
            return widget;
        }

        // A label showing the table's text of `key`; with an empty key, one the screen fills.
        static UILabel Text(GameObject parent, string name, string key, Vector3 position, int width, int size, int depth)
        {
            UILabel label = WidgetParts.Label(parent, name, position, width, size + 12, size, depth);
            if (!string.IsNullOrEmpty(key))
                WidgetParts.Localised(label, key);
            return label;
        }

        // A sliced button with its label (the table's text of `key`) that calls `handler` on `target`.
        static UIButton Button(GameObject parent, RezuZarozuzer target, string name, string key, Vector3 position, string handler, int width = 150, int height = 70, Color? colour = null)
        {
            GameObject go = Tinted(parent, name, "button", position, width, height, 10, colour ?? Grey).gameObject;
            WidgetTools.AddWidgetCollider(go, true);
            UIButton button = go.AddComponent<UIButton>();
            button.tweenTarget = go;
            if (handler != null)
                button.onClick.Add(new EventDelegate(target, handler));
            Text(go, "Label", key, Vector3.zero, width - 16, 24, 11);
            return button;
        }

        // A toggle with a check mark and the table's text of `key` (none without a key); `handler`
        // takes the toggle's value when it has a parameter.
        static UIToggle Toggle(GameObject parent, RezuZarozuzer target, string name, string key, Vector3 position, string handler, int group, int width = 150, int height = 70)
        {
            GameObject go = Tinted(parent, name, "button", position, width, height, 10, Grey).gameObject;
            WidgetTools.AddWidgetCollider(go, true);
            UIToggle toggle = go.AddComponent<UIToggle>();
            toggle.group = group;
            toggle.optionCanBeNone = true;
            toggle.activeSprite = Tinted(go, "Mark", "check", new Vector3(-width / 2f + 18f, 0f), 24, 24, 12, Accent);
            if (key != null)
                Text(go, "Label", key, new Vector3(10f, 0f), width - 40, 22, 11);
            if (handler != null)
            {
                EventDelegate call = new EventDelegate(target, handler);
                if (call.parameters != null && call.parameters.Length > 0)
                    call.parameters[0] = new EventDelegate.Parameter(toggle, "value");
                toggle.onChange.Add(call);
            }
            return toggle;
        }

        static MenuPanel Panel(GameObject root, string name, Vector3 opened, Vector3 closed)
        {
            GameObject go = Child(root, name, opened);
            MenuPanel panel = go.AddComponent<MenuPanel>();
            panel.openedAnchor = Child(root, name + " Opened", opened).transform;
            panel.closedAnchor = Child(root, name + " Closed", closed).transform;
            return panel;
        }

        // A picker's panel that slides up over the lower part of the frame view, drawn above it and
        // short of the side columns, whose toggles stay in reach.
        static MenuPanel PickerPanel(GameObject root, string name, int height)
        {
            Vector3 opened = ViewCentre + new Vector3(0f, height / 2f - ViewHeight / 2f + 6f);
            MenuPanel panel = Panel(root, name, opened, opened + new Vector3(0f, -700f));
            panel.gameObject.AddComponent<UIPanel>().depth = 4;
            Tinted(panel.gameObject, "Backing", "button", Vector3.zero, 880, height, 0, new Color(0.1f, 0.1f, 0.12f, 0.92f));
            return panel;
        }

        static RData s_SliderSeparator;

        // The mark a stepped slider draws at each inner step: across the fill, under the thumb.
        static RData AddSliderSeparator()
        {
            GameObject root = ContentBuild.CreateRoot("SliderSeparator");
            root.layer = WidgetParts.UILayer;
            UISprite mark = root.AddComponent<UISprite>();
            mark.atlasReference = ContentBuild.Reference(WidgetAtlases.Folder + "HD/" + WidgetAtlases.Controls, typeof(GameObject));
            mark.spriteName = "white";
            mark.type = UIBasicSprite.Type.Simple;
            mark.SetDimensions(4, 20);
            mark.depth = 14;
            mark.color = new Color(0.1f, 0.1f, 0.12f, 0.6f);
            return SavePiece(SliderSeparatorPath, root);
        }

        // A track, its fill and a thumb; `steps` 0 is a continuous slider. A stepped one marks
        // its inner steps; the marks' container shares the slider's own space.
        static ZELSlider Slider(GameObject parent, RezuZarozuzer target, string name, Vector3 position, int width, int steps, string handler)
        {
            UISprite track = Tinted(parent, name, "button", position, width, 36, 12, Grey);
            // Centred on the track: the slider reads a touch against the fill's own corners.
            UISprite fill = Tinted(track.gameObject, "Fill", "white", Vector3.zero, width, 20, 13, Accent);
            UISprite thumb = Tinted(track.gameObject, "Thumb", "disc", Vector3.zero, 48, 48, 15, Color.white);
            WidgetTools.AddWidgetCollider(thumb.gameObject, true);
            WidgetTools.AddWidgetCollider(track.gameObject, true);
            ZELSlider slider = track.gameObject.AddComponent<ZELSlider>();
            slider.foregroundWidget = fill;
            slider.backgroundWidget = track;
            slider.thumb = thumb.transform;
            slider.stepCount = steps;
            slider.mThumbSprite = thumb;
            slider.mBackgroundCollider = track.GetComponent<Collider>();
            slider.mThumbCollider = thumb.GetComponent<Collider>();
            if (steps > 2)
            {
                slider.mSeparatorPrefab = s_SliderSeparator;
                slider.mSeparatorContainer = Child(track.gameObject, "Separators", Vector3.zero).transform;
            }
            if (handler != null)
                slider.onChange.Add(new EventDelegate(target, handler));
            return slider;
        }

        static UITexture FrameTexture(GameObject parent, string name, int width, int height, int depth, int layer = WidgetParts.UILayer)
        {
            UITexture texture = Child(parent, name, Vector3.zero, layer).AddComponent<UITexture>();
            texture.SetDimensions(width, height);
            texture.depth = depth;
            return texture;
        }

        // A panel that clips nothing but has the view's size: the text fields' places are
        // fractions of it from its centre.
        static UIPanel ViewPanel(GameObject parent, string name, int depth)
        {
            GameObject go = Child(parent, name, Vector3.zero);
            UIPanel panel = go.AddComponent<UIPanel>();
            panel.depth = depth;
            panel.clipping = UIPanel.Clipping.ConstrainOnly;
            panel.baseClipRegion = new Vector4(0f, 0f, ViewWidth, ViewHeight);
            return panel;
        }

        static Transform Marker(GameObject parent, string name, Vector3 position)
        {
            return Child(parent, name, position).transform;
        }

        // A pooled list over a camera of its own whose viewport is the window between two corners
        // of the screen; the list camera takes the touches inside its window.
        static T List<T>(GameObject root, Camera screenCamera, string name, Vector3 origin, Vector3 centre, int width, int height, bool vertical) where T : UIScrollList
        {
            Transform topLeft = Marker(root, name + " Top Left", centre + new Vector3(-width / 2f, height / 2f));
            Transform bottomRight = Marker(root, name + " Bottom Right", centre + new Vector3(width / 2f, -height / 2f));
            GameObject host = Child(root, name + " Host", origin);
            Camera listCamera = WidgetParts.UICameraOf(host, name + " Camera", 2f);
            UIDraggableScrollCamera drag = listCamera.gameObject.AddComponent<UIDraggableScrollCamera>();
            drag.scale = vertical ? new Vector2(0f, 1f) : new Vector2(1f, 0f);
            UIViewport viewport = listCamera.gameObject.AddComponent<UIViewport>();
            viewport.sourceCamera = screenCamera;
            viewport.topLeft = topLeft;
            viewport.bottomRight = bottomRight;
            T list = Child(host, name, Vector3.zero).AddComponent<T>();
            list.m_ScrollCamera = listCamera;
            list.m_Vertical = vertical;
            list.m_Alignment = ScrollAlignment.Center;
            return list;
        }

        // ---- Text fields ---------------------------------------------------------------------

        // A card: the label in the first card font, its bounds (a tap edits, a drag moves the
        // field), the anchor that places it from the container's centre and the stretch that
        // sizes it with the container.
        static GameObject TextFieldObject(GameObject root, string text, int size)
        {
            root.layer = WidgetParts.UILayer;
            TextField field = root.AddComponent<TextField>();
            UILabel label = root.AddComponent<UILabel>();
            label.fontReference = ContentBuild.Reference(MovieEditors.CardFontFolder + MovieEditors.CardFontNames[0], typeof(GameObject));
            label.fontSize = size;
            label.overflowMethod = UILabel.Overflow.Shrink;
            label.SetDimensions(600, size + 24);
            label.depth = 21;
            label.text = text;
            field.label = label;
            UISprite bounds = Tinted(root, "Bounds", "button", Vector3.zero, 620, size + 36, 20, new Color(1f, 1f, 1f, 0.35f));
            bounds.SetAnchor(root, -10, -6, 10, 6);
            WidgetTools.AddWidgetCollider(bounds.gameObject, true);
            bounds.autoResizeCollider = true;
            bounds.gameObject.AddComponent<TextFieldBounds>().textField = field;
            bounds.gameObject.AddComponent<UIDragObject>().target = root.transform;
            field.bounds = bounds;
            field.anchor = root.AddComponent<UIAnchor>();
            field.anchor.side = UIAnchor.Side.Center;
            field.anchor.enabled = false;
            field.stretch = root.AddComponent<UIWidgetStretch>();
            field.stretch.m_Widget = label;
            field.stretch.m_Size = new Vector2(600f, size + 24);
            field.stretch.enabled = false;
            return root;
        }

        static void AddTextFields()
        {
            SavePiece(TextFieldPath, TextFieldObject(ContentBuild.CreateRoot("TextField"), "", 56));
            SavePiece(TitleFieldPath, TextFieldObject(ContentBuild.CreateRoot("TitleField"), "", 72));
            SavePiece(AuthorFieldPath, TextFieldObject(ContentBuild.CreateRoot("AuthorField"), "", 44));
        }

        // The poster's own title or author field, placed by the prefab at a fraction of the view.
        // A child, not a root moved under the panel: a root is inactive in the builder and a
        // child keeps that flag in the screen's prefab, so the field would never show.
        static TextField PosterField(UIPanel panel, string name, float fraction, int size)
        {
            GameObject made = TextFieldObject(ContentBuild.CreateChild(panel.gameObject, name), "", size);
            made.transform.localPosition = new Vector3(0f, fraction * ViewHeight, 0f);
            TextField field = made.GetComponent<TextField>();
            field.container = panel;
            return field;
        }

        // ---- The frame strip -----------------------------------------------------------------

        // A thumbnail with its filter overlay, the looks of its drag states, the three icon slots
        // and their icons; the editable form adds the button that opens the frame's editor.
        static void AddFrameEntry(string path, bool editable)
        {
            GameObject root = ContentBuild.CreateRoot(editable ? "EditableFrameEntry" : "FrameEntry");
            root.layer = WidgetParts.UILayer;
            UIWidget guide = root.AddComponent<UIWidget>();
            guide.SetDimensions(EntryWidth, EntryHeight);
            WidgetTools.AddWidgetCollider(root, true);
            FrameScrollListContent entry = editable ? root.AddComponent<EditableFrameScrollListContent>() : root.AddComponent<FrameScrollListContent>();
            entry.SizorGuide = guide;
            entry.m_Toggle = root.AddComponent<UIToggle>();
            entry.m_DragItem = root.AddComponent<DragAndDropItem>();
            // A frame lifts after a press held for the item's delay (a second), selected or not;
            // a swipe that moves at once scrolls the strip through this area, to which the list
            // hands its camera.
            entry.m_DragItem.restriction = UIDragDropItem.Restriction.PressAndHold;
            // The finger carries a copy; the entry keeps its slot, marked, until the drop moves it.
            entry.m_DragItem.cloneWhenDragged = true;
            root.AddComponent<UIDragScrollCamera>();
            entry.highlight = Tinted(root, "Highlight", "button", Vector3.zero, EntryWidth + 8, EntryHeight + 8, 0, Accent);
            entry.highlight.gameObject.SetActive(false);
            entry.frameBorder = Tinted(root, "Border", "button", Vector3.zero, EntryWidth, EntryHeight, 1, Color.white);
            entry.thumbnailWidget = FrameTexture(root, "Thumbnail", FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, 2);
            entry.thumbnailOverlay = FrameTexture(root, "Thumbnail Overlay", FrameManager.ThumbnailWidth, FrameManager.ThumbnailHeight, 3);
            entry.frameDecoration = Tinted(root, "Decoration", "padded", new Vector3(-EntryWidth / 2f + 14f, EntryHeight / 2f - 14f), 20, 20, 4, Accent).gameObject;
            entry.multipleDragObject = Tinted(root, "Stack", "button", new Vector3(8f, -8f), EntryWidth, EntryHeight, -1, Grey).gameObject;
            entry.dragSelectedObject = Tinted(root, "Dragged", "button", Vector3.zero, EntryWidth, EntryHeight, 5, new Color(1f, 1f, 1f, 0.35f)).gameObject;
            entry.previewObject = Tinted(root, "Drop Preview", "button", Vector3.zero, EntryWidth, EntryHeight, 5, new Color(1f, 0.72f, 0.2f, 0.45f)).gameObject;
            GameObject quantity = Tinted(root, "Quantity", "disc", new Vector3(EntryWidth / 2f - 24f, EntryHeight / 2f - 24f), 44, 44, 6, Red).gameObject;
            entry.quantityLabel = Text(quantity, "Count", "", Vector3.zero, 40, 24, 7);
            foreach (GameObject look in new[] { entry.multipleDragObject, entry.dragSelectedObject, entry.previewObject, quantity })
                look.SetActive(false);
            for (int slot = 0; slot < 3; ++slot)
                entry.iconSlots.Add(Marker(root, "Icon Slot " + slot, new Vector3(-EntryWidth / 2f + 26f + 44f * slot, -EntryHeight / 2f + 26f)));
            entry.textIcon = Icon(root, "Text Icon", "FRAME_ICON_TEXT");
            entry.soundIcon = Icon(root, "Sound Icon", "FRAME_ICON_SOUND");
            entry.adjustmentsIcon = Icon(root, "Adjustments Icon", "FRAME_ICON_ADJUSTMENTS");
            if (editable)
            {
                EditableFrameScrollListContent editableEntry = (EditableFrameScrollListContent)entry;
                UIButton edit = Button(root, editableEntry, "Edit", "EDITOR_EDIT", new Vector3(EntryWidth / 2f - 50f, -EntryHeight / 2f + 30f), "OnEditButtonClicked", 90, 46, Accent);
                editableEntry.editButtonObject = edit.gameObject;
                edit.gameObject.SetActive(false);
            }
            SavePiece(path, root);
        }

        static UIWidget Icon(GameObject parent, string name, string key)
        {
            UISprite icon = Tinted(parent, name, "disc", Vector3.zero, 38, 38, 6, new Color(0.1f, 0.1f, 0.12f, 0.85f));
            Text(icon.gameObject, "Letter", key, Vector3.zero, 34, 22, 7);
            icon.gameObject.SetActive(false);
            return icon;
        }

        // ---- Framed editors ------------------------------------------------------------------

        // The frame view (picture, filter layer, overlay and the text panel), the strip and the
        // zoom button: what the movie and frame editors share.
        static void DressFramedMenu(AbstractFramedMenu menu, Camera camera, string entryPath, Vector3 listOrigin)
        {
            GameObject root = menu.gameObject;
            GameObject view = Child(root, "Frame View", ViewCentre);
            UIPanel viewPanel = view.AddComponent<UIPanel>();
            viewPanel.depth = 1;
            Tinted(view, "View Backing", "white", Vector3.zero, ViewWidth + 8, ViewHeight + 8, -1, Color.black);
            menu.pictureWidget = FrameTexture(view, "Picture", ViewWidth, ViewHeight, 0);
            menu.filterWidget = FrameTexture(view, "Filter", ViewWidth, ViewHeight, 1);
            menu.filterOverlayWidget = FrameTexture(view, "Filter Overlay", ViewWidth, ViewHeight, 2);
            menu.frameViewWidget = menu.pictureWidget;
            menu.textPanel = ViewPanel(view, "Text Panel", 2);

            DragAndDropScrollList list = List<DragAndDropScrollList>(root, camera, "Frame List", listOrigin, StripCentre, 1260, EntryHeight + 12, false);
            list.FirstMovableIndex = 1;
            list.MinSelectedCount = 1;
            list.m_Padding = new Vector2(8f, 0f);
            menu.frameList = list;
            menu.frameItemPrefab = ContentBuild.Reference(entryPath, typeof(GameObject));
            WidgetParts.ListDragArea(list, "Frame List Drag Area", 1260, EntryHeight + 12);

            GameObject zoom = Tinted(root, "Zoom", "disc", new Vector3(ViewWidth / 2f - 30f, ViewCentre.y + ViewHeight / 2f - 30f), 48, 48, 12, Grey).gameObject;
            WidgetTools.AddWidgetCollider(zoom, true);
            MultiStateButton zoomButton = zoom.AddComponent<MultiStateButton>();
            zoomButton.onClick.Add(new EventDelegate(menu, "OnZoomClicked"));
            menu.zoomButton = zoomButton;
        }

        static readonly Vector3 LeftColumn = new Vector3(-540f, ViewCentre.y);
        static readonly Vector3 RightColumn = new Vector3(540f, ViewCentre.y);
        static readonly Vector3 OffLeft = new Vector3(-900f, 0f);
        static readonly Vector3 OffRight = new Vector3(900f, 0f);

        static void AddEditMovieMenu()
        {
            Camera camera;
            EditMovieMenu menu = Screen<EditMovieMenu>("EditMovieMenu", out camera);
            GameObject root = menu.gameObject;
            DressFramedMenu(menu, camera, EditableFrameEntryPath, EditMovieListOrigin);
            Button(root, menu, "Save And Exit", "EDITOR_EXIT", new Vector3(-560f, TopBar), "OnSaveAndExitClicked", 130, 56);
            Button(root, menu, "Finalize", "EDITOR_FINISH", new Vector3(560f, TopBar), "OnFinalizeClicked", 130, 56, Green);

            MenuPanel first = Panel(root, "First Tool Panel", LeftColumn, LeftColumn + OffLeft);
            menu.firstToolPanel = menu.firstPanel = first;
            Button(first.gameObject, menu, "Add Frame", "EDITOR_ADD", new Vector3(0f, 150f), "OnAddFrameClicked");
            Button(first.gameObject, menu, "Edit Frame", "EDITOR_EDIT", new Vector3(0f, 60f), "OnEditFrameClicked");
            menu.deleteButton = Button(first.gameObject, menu, "Remove Frames", "EDIT_MOVIE_REMOVE", new Vector3(0f, -30f), "OnRemoveFrameClicked", 150, 70, Red);
            MultiStateButton multiselect = Tinted(first.gameObject, "Multiselect", "button", new Vector3(0f, -120f), 150, 70, 10, Grey).gameObject.AddComponent<MultiStateButton>();
            WidgetTools.AddWidgetCollider(multiselect.gameObject, true);
            multiselect.onClick.Add(new EventDelegate(menu, "OnMultiselectClicked"));
            Text(multiselect.gameObject, "Label", "EDITOR_SELECT", Vector3.zero, 130, 24, 11);
            menu.multiselectButton = multiselect;

            MenuPanel second = Panel(root, "Second Tool Panel", RightColumn, RightColumn + OffRight);
            menu.secondToolPanel = menu.secondPanel = second;
            Button(second.gameObject, menu, "Preview", "EDITOR_PREVIEW", new Vector3(0f, 150f), "OnPreviewClicked");
            Button(second.gameObject, menu, "Music", "EDITOR_MUSIC", new Vector3(0f, 60f), "OnMusicClicked");

            // The two pickers stay on screen: each slides its panel in over the tool panels.
            menu.speedToggle = Toggle(root, menu, "Speed Toggle", "CAPTURE_SPEED", RightColumn + new Vector3(0f, -60f), "OnSpeedClicked", 0);
            menu.filtersToggle = Toggle(root, menu, "Filters Toggle", "EDITOR_FILTERS", RightColumn + new Vector3(0f, -150f), "OnFiltersClicked", 0);

            MenuPanel speed = PickerPanel(root, "Speed Panel", 100);
            menu.speedPanel = speed;
            menu.speedSlider = Slider(speed.gameObject, menu, "Speed Slider", new Vector3(-60f, 0f), 560, SliderSteps, "OnSpeedSliderChanged");
            menu.speedLabel = Text(speed.gameObject, "Speed Label", "", new Vector3(300f, 0f), 120, 32, 12);

            MenuPanel filters = PickerPanel(root, "Filters Panel", 110);
            menu.filtersPanel = menu.thirdPanel = filters;
            GameObject scroll = Child(filters.gameObject, "Filters Scroll", new Vector3(-50f, 0f));
            UIPanel clip = scroll.AddComponent<UIPanel>();
            clip.depth = 5;
            clip.clipping = UIPanel.Clipping.SoftClip;
            clip.baseClipRegion = new Vector4(0f, 0f, 760f, 100f);
            menu.filtersScrollView = scroll.AddComponent<UIScrollView>();
            menu.filtersScrollView.movement = UIScrollView.Movement.Horizontal;
            for (int type = 0; type < s_FilterKeys.Length; ++type)
            {
                UIToggle toggle = Toggle(scroll, menu, "Filter " + type, s_FilterKeys[type], new Vector3(-315f + 126f * type, 0f), "OnFilterToggleChanged", 21, 120, 80);
                toggle.optionCanBeNone = false;
                toggle.gameObject.AddComponent<FilterToggleData>().Type = (EFilterType)type;
                menu.filterToggles.Add(toggle);
            }
            Button(filters.gameObject, menu, "Close Filters", "COMMON_CLOSE", new Vector3(385f, 0f), "OnCloseFiltersClicked", 90, 70);
            Save(EditMovieMenuPath, root);
        }

        static void AddEditFrameMenu()
        {
            Camera camera;
            EditFrameMenu menu = Screen<EditFrameMenu>("EditFrameMenu", out camera);
            GameObject root = menu.gameObject;
            root.AddComponent<AudioSource>().playOnAwake = false;
            DressFramedMenu(menu, camera, FrameEntryPath, EditFrameListOrigin);
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
            Button(root, menu, "Done", "COMMON_DONE", new Vector3(560f, TopBar), "OnDoneClicked", 130, 56, Green);

            // Taps into the view add a text there while add-text mode is on.
            UIWidget zone = Child(root, "Text Draw Zone", ViewCentre).AddComponent<UIWidget>();
            zone.SetDimensions(ViewWidth, ViewHeight);
            zone.depth = 5;
            WidgetTools.AddWidgetCollider(zone.gameObject, true);
            zone.gameObject.AddComponent<TextDrawZone>().editFrameMenu = menu;
            menu.textDrawZone = zone;
            zone.gameObject.SetActive(false);

            MenuPanel first = Panel(root, "First Tool Panel", LeftColumn, LeftColumn + OffLeft);
            menu.firstToolPanel = menu.firstPanel = first;
            Button(first.gameObject, menu, "Add Sound", "EDIT_FRAME_SOUND", new Vector3(0f, 150f), "OnAddSoundClicked");
            Button(first.gameObject, menu, "Listen", "EDIT_FRAME_LISTEN", new Vector3(0f, 60f), "OnListenClicked");
            Button(first.gameObject, menu, "Change Image", "EDIT_FRAME_PICTURE", new Vector3(0f, -30f), "OnChangeImageClicked");
            UICheckBox hold = Child(first.gameObject, "Hold For Sound", new Vector3(0f, -120f)).AddComponent<UICheckBox>();
            hold.m_Toggle = Toggle(hold.gameObject, menu, "Hold Toggle", "EDIT_FRAME_HOLD", Vector3.zero, "OnHoldForSoundValueChanged", 0);
            hold.m_TintWidget = hold.m_Toggle.GetComponent<UIWidget>();
            menu.holdForSoundCheckBox = hold;

            MenuPanel second = Panel(root, "Second Tool Panel", RightColumn, RightColumn + OffRight);
            menu.secondToolPanel = menu.secondPanel = second;
            menu.addTextToggle = Toggle(second.gameObject, menu, "Add Text", "EDIT_FRAME_TEXT", new Vector3(0f, 150f), "OnAddTextClicked", 0);

            menu.durationToggle = Toggle(root, menu, "Duration Toggle", "EDIT_FRAME_DURATION_BUTTON", RightColumn + new Vector3(0f, -60f), "OnDurationClicked", 0);
            menu.adjustmentsToggle = Toggle(root, menu, "Adjustments Toggle", "EDIT_FRAME_ADJUST", RightColumn + new Vector3(0f, -150f), null, 0);
            // Opening the adjustments starts at brightness, the first picker.
            AdjustToggleData opening = menu.adjustmentsToggle.gameObject.AddComponent<AdjustToggleData>();
            EventDelegate open = new EventDelegate(menu, "OnAdjustmentsClicked");
            open.parameters[0] = new EventDelegate.Parameter(menu.adjustmentsToggle, "value");
            open.parameters[1] = new EventDelegate.Parameter(opening, "Type");
            menu.adjustmentsToggle.onChange.Add(open);

            MenuPanel duration = PickerPanel(root, "Duration Panel", 120);
            menu.durationPanel = duration;
            menu.durationSlider = Slider(duration.gameObject, menu, "Duration Slider", new Vector3(-120f, 20f), 560, SliderSteps, "OnDurationSliderChanged");
            menu.durationLabel = Text(duration.gameObject, "Duration Label", "", new Vector3(300f, 20f), 200, 28, 12);
            // One video frame's width; the bar grows by it for each frame the picture lasts.
            UISprite indicator = Tinted(duration.gameObject, "Duration Indicator", "white", new Vector3(-400f, -36f), 18, 16, 12, Accent);
            indicator.pivot = UIWidget.Pivot.Left;
            menu.durationIndicator = indicator;

            MenuPanel adjustments = PickerPanel(root, "Adjustments Panel", 150);
            menu.adjustmentsPanel = menu.thirdPanel = adjustments;
            for (int type = 0; type < s_AdjustmentKeys.Length; ++type)
            {
                UIToggle toggle = Toggle(adjustments.gameObject, menu, "Adjustment " + type, s_AdjustmentKeys[type], new Vector3(-330f + 220f * type, 36f), "OnAdjustmentToggleChanged", 22, 200, 56);
                toggle.optionCanBeNone = false;
                toggle.startsActive = type == 0;
                toggle.gameObject.AddComponent<AdjustToggleData>().Type = type;
            }
            menu.adjustmentSlider = Slider(adjustments.gameObject, menu, "Adjustment Slider", new Vector3(0f, -36f), 700, 0, "OnAdjustmentSliderChanged");
            Save(EditFrameMenuPath, root);
        }

        // ---- Text, credits -------------------------------------------------------------------

        static UIInput Input(GameObject parent, RezuZarozuzer target, string name, Vector3 position, int width, int size, int limit, string changed, string submitted)
        {
            GameObject go = Tinted(parent, name, "button", position, width, size + 30, 10, new Color(0.92f, 0.92f, 0.95f, 1f)).gameObject;
            WidgetTools.AddWidgetCollider(go, true);
            UIInput input = go.AddComponent<UIInput>();
            input.label = Text(go, "Label", "", Vector3.zero, width - 24, size, 11);
            input.label.color = new Color(0.1f, 0.1f, 0.12f, 1f);
            input.characterLimit = limit;
            if (changed != null)
                input.changeCallbacks.Add(new EventDelegate(target, changed));
            if (submitted != null)
                input.submitCallbacks.Add(new EventDelegate(target, submitted));
            return input;
        }

        static void AddEditTextMenu()
        {
            Camera camera;
            EditTextMenu menu = Screen<EditTextMenu>("EditTextMenu", out camera);
            GameObject root = menu.gameObject;
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
            Button(root, menu, "Save", "COMMON_SAVE", new Vector3(560f, TopBar), "OnSaveClicked", 130, 56, Green);
            menu.deleteButton = Button(root, menu, "Delete", "COMMON_DELETE", new Vector3(560f, -300f), "OnDeleteClicked", 130, 56, Red);
            // Faint, where the toolkit's opaque grey would pass for the screen's other buttons.
            menu.deleteButton.disabled = new Color(0.5f, 0.5f, 0.52f, 0.35f);
            menu.textInput = Input(root, menu, "Text Input", new Vector3(0f, 200f), 900, 48, 40, "OnTextChanged", null);
            menu.counterLabel = Text(root, "Counter", "", new Vector3(380f, 130f), 160, 24, 11);
            for (int i = 0; i < 8; ++i)
            {
                UIToggle toggle = Toggle(root, menu, "Colour " + i, null, new Vector3(-385f + 110f * i, 20f), "OnColorToggleChanged", 23, 90, 90);
                toggle.optionCanBeNone = false;
                toggle.gameObject.AddComponent<TextFieldToggleData>().Index = i;
                menu.colorToggles.Add(toggle);
                // The white sprite: the atlas's disc is painted yellow, which would tint every swatch.
                menu.colorSwatches.Add(Tinted(toggle.gameObject, "Swatch", "white", Vector3.zero, 56, 56, 11, Color.white));
            }
            string[] fonts = MovieEditors.CardFontNames;
            for (int i = 0; i < fonts.Length; ++i)
            {
                UIToggle toggle = Toggle(root, menu, "Font " + i, null, new Vector3(-390f + 260f * i, -130f), "OnFontToggleChanged", 24, 240, 90);
                toggle.optionCanBeNone = false;
                toggle.gameObject.AddComponent<TextFieldToggleData>().Index = i;
                menu.fontToggles.Add(toggle);
                UILabel sample = WidgetParts.Label(toggle.gameObject, "Sample", new Vector3(10f, 0f), 200, 60, 32, 11);
                sample.fontReference = ContentBuild.Reference(MovieEditors.CardFontFolder + fonts[i], typeof(GameObject));
                sample.text = fonts[i];
                menu.fontLabels.Add(sample);
            }
            Save(EditTextMenuPath, root);
        }

        // A header, or a name with its input and the buttons that add a name after it or remove it.
        static void AddCreditsLine()
        {
            GameObject root = ContentBuild.CreateRoot("CreditsLine");
            root.layer = WidgetParts.UILayer;
            UIWidget guide = root.AddComponent<UIWidget>();
            guide.SetDimensions(900, 76);
            CreditsListItem line = root.AddComponent<CreditsListItem>();
            line.SizorGuide = guide;
            line.headerObject = Child(root, "Header", Vector3.zero);
            line.headerLabel = Text(line.headerObject, "Header Label", "", Vector3.zero, 860, 36, 2);
            line.entryObject = Child(root, "Entry", Vector3.zero);
            line.textInput = Input(line.entryObject, line, "Name", new Vector3(-60f, 0f), 640, 30, 40, "OnTextChanged", "OnTextSubmit");
            line.textInput.submitCallbacks.Add(new EventDelegate(line, "SaveChangement"));
            line.removeButton = Button(line.entryObject, line, "Remove", "COMMON_MINUS", new Vector3(320f, 0f), "OnRemoveClicked", 64, 56, Red);
            line.addButton = Button(line.entryObject, line, "Add", "COMMON_PLUS", new Vector3(400f, 0f), "OnAddClicked", 64, 56, Green);
            SavePiece(CreditsLinePath, root);
        }

        static void AddCreditsMenu()
        {
            Camera camera;
            CreditsMenu menu = Screen<CreditsMenu>("CreditsMenu", out camera);
            GameObject root = menu.gameObject;
            Text(root, "Title", "CREDITS_TITLE", new Vector3(0f, TopBar), 600, 44, 2);
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
            Button(root, menu, "Render", "CREDITS_RENDER", new Vector3(560f, TopBar), "OnRenderClicked", 130, 56, Green);
            // No backdrop behind the window: the list's camera draws before the screen's, which
            // would cover the lines with it.
            menu.creditsList = List<UIScrollList>(root, camera, "Credits List", CreditsListOrigin, new Vector3(0f, -40f), 940, 560, true);
            menu.itemPrefab = ContentBuild.Reference(CreditsLinePath, typeof(GameObject));
            Save(CreditsMenuPath, root);
        }

        // ---- Pictures ------------------------------------------------------------------------

        static void AddImageItem()
        {
            GameObject root = ContentBuild.CreateRoot("BuiltInImageItem");
            root.layer = WidgetParts.UILayer;
            BuiltInImageItem item = PictureItem(root, 0);
            item.thumbnailView = FrameTexture(root, "Thumbnail", 178, 100, 2);
            SavePiece(ImageItemPath, root);
        }

        // A framed cell of the picture strip whose border lights up while it is chosen.
        static BuiltInImageItem PictureItem(GameObject root, int depth)
        {
            BuiltInImageItem item = root.AddComponent<BuiltInImageItem>();
            Tinted(root, "Frame", "button", Vector3.zero, 188, 110, depth + 1, Grey);
            UISprite selected = Tinted(root, "Selected", "button", Vector3.zero, 196, 118, depth, Accent);
            WidgetTools.AddWidgetCollider(root, true);
            item.toggle = root.AddComponent<UIToggle>();
            item.toggle.activeSprite = selected;
            return item;
        }

        // The strip of built-in pictures along the bottom, the import item at its start, the
        // picture in its frame (dragged, pinched and twisted on the picture layer) and the camera
        // that renders that frame into the screen's picture target.
        static void DressPicker(AbstractImagePickerMenu menu, Camera uiCamera, RenderTexture target)
        {
            GameObject root = menu.gameObject;
            Camera view = WidgetParts.UICameraOf(root, "Picture Camera", 0.5f);
            view.cullingMask = 1 << PictureLayer;
            view.gameObject.layer = PictureLayer;
            // Before the UI camera: the screen manager gives a screen's cameras rising depths in
            // list order, so the picture is drawn first and the poster's title and author over
            // it, and their taps reach them before the picture's drag. Both cameras sit on the
            // screen's root with the same view, so either turns a touch into the same point.
            menu.m_Cameras.Insert(0, view);

            GameObject frame = Child(root, "Picture Frame", ViewCentre, PictureLayer);
            frame.transform.localScale = new Vector3(PictureScale, PictureScale, 1f);
            UIPanel framePanel = frame.AddComponent<UIPanel>();
            framePanel.clipping = UIPanel.Clipping.SoftClip;
            framePanel.baseClipRegion = new Vector4(0f, 0f, AbstractImagePickerMenu.ViewWidth, AbstractImagePickerMenu.ViewHeight);
            UISprite backing = Tinted(frame, "Backing", "white", Vector3.zero, (int)AbstractImagePickerMenu.ViewWidth, (int)AbstractImagePickerMenu.ViewHeight, 0, Color.black);
            backing.gameObject.layer = PictureLayer;
            GameObject parent = Child(frame, "Picture Parent", Vector3.zero, PictureLayer);
            UITexture image = FrameTexture(parent, "Picture", (int)AbstractImagePickerMenu.ViewWidth, (int)AbstractImagePickerMenu.ViewHeight, 1, PictureLayer);
            image.autoResizeCollider = true;
            WidgetTools.AddWidgetCollider(image.gameObject, true);
            ZELDragAndDropItem drag = image.gameObject.AddComponent<ZELDragAndDropItem>();
            drag.Panel = framePanel;
            drag.BoundsRelativeTo = frame.transform;
            drag.enabled = false;
            menu.imageView = image;
            menu.imageDrag = drag;

            // The frame's height in world units over two: the UI root shows 720 layout units in
            // two world units.
            Camera render = Child(root, "Render Camera", ViewCentre, PictureLayer).AddComponent<Camera>();
            render.orthographic = true;
            render.orthographicSize = ViewHeight / (float)WidgetParts.DesignHeight;
            render.nearClipPlane = -10f;
            render.farClipPlane = 10f;
            render.cullingMask = 1 << PictureLayer;
            render.clearFlags = CameraClearFlags.SolidColor;
            render.backgroundColor = Color.black;
            render.targetTexture = target;
            render.enabled = false;
            menu.renderCamera = render;
            menu.renderTexture = target;

            GameObject pinch = Child(root, "Gestures", Vector3.zero);
            pinch.AddComponent<PinchRecognizer>().eventMessageTarget = root;
            pinch.AddComponent<TwistRecognizer>().eventMessageTarget = root;

            GameObject strip = Child(root, "Picture Strip", StripCentre);
            UIPanel stripPanel = strip.AddComponent<UIPanel>();
            stripPanel.depth = 2;
            stripPanel.clipping = UIPanel.Clipping.SoftClip;
            stripPanel.baseClipRegion = new Vector4(0f, 0f, 1240f, 130f);
            menu.thumbnailScrollView = strip.AddComponent<UIScrollView>();
            menu.thumbnailScrollView.movement = UIScrollView.Movement.Horizontal;
            GameObject import = Child(strip, "Import", new Vector3(-520f, 0f));
            // Above the strip's items: equal depths of different textures in one panel do not
            // batch apart reliably.
            menu.importItem = PictureItem(import, 10);
            Text(import, "Label", "SELECT_IMAGE_PHOTOS", Vector3.zero, 170, 28, 12);
            UIGrid grid = Child(strip, "Thumbnails", new Vector3(-320f, 0f)).AddComponent<UIGrid>();
            grid.cellWidth = 200f;
            grid.cellHeight = 120f;
            grid.pivot = UIWidget.Pivot.Left;
            menu.thumbnailGrid = grid;
            menu.thumbnailPrefab = ContentBuild.Reference(ImageItemPath, typeof(GameObject));

            GameObject imported = Tinted(root, "Imported", "check", ViewCentre + new Vector3(ViewWidth / 2f - 30f, ViewHeight / 2f - 30f), 40, 40, 12, Green).gameObject;
            imported.SetActive(false);
            menu.importedIndicator = imported;
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
        }

        static void AddSelectImageMenu(RenderTexture target)
        {
            Camera camera;
            SelectImageMenu menu = Screen<SelectImageMenu>("SelectImageMenu", out camera);
            DressPicker(menu, camera, target);
            Button(menu.gameObject, menu, "Done", "COMMON_DONE", new Vector3(560f, TopBar), "OnDoneClicked", 130, 56, Green);
            Save(SelectImageMenuPath, menu.gameObject);
        }

        static void AddMoviePosterMenu(RenderTexture target)
        {
            Camera camera;
            MoviePosterMenu menu = Screen<MoviePosterMenu>("MoviePosterMenu", out camera);
            GameObject root = menu.gameObject;
            root.AddComponent<MoviePosterData>();
            DressPicker(menu, camera, target);
            menu.doneButton = Button(root, menu, "Done", "COMMON_DONE", new Vector3(560f, TopBar), "OnDoneClicked", 130, 56, Green);
            // The title and author over the poster, on the UI layer: the rendered picture holds
            // the picture alone, the texts stay the frame's.
            UIPanel texts = ViewPanel(Child(root, "Poster Texts", ViewCentre), "Text Panel", 3);
            menu.titleField = PosterField(texts, "Title", 0.25f, 72);
            menu.authorField = PosterField(texts, "Author", -0.3f, 44);
            menu.titleDrag = menu.titleField.bounds.GetComponent<UIDragObject>();
            menu.authorDrag = menu.authorField.bounds.GetComponent<UIDragObject>();
            menu.mainMenuObject = Text(root, "New Movie Hint", "POSTER_HINT_NEW", new Vector3(0f, TopBar), 520, 26, 11);
            menu.otherEntryObject = Text(root, "Replace Hint", "POSTER_HINT_REPLACE", new Vector3(0f, TopBar), 520, 26, 11);
            Button(root, menu, "Exit", "POSTER_MENU", new Vector3(-425f, TopBar), "OnExitClicked", 120, 56);
            Save(MoviePosterMenuPath, root);
        }

        static void AddNewFrameMenu()
        {
            Camera camera;
            NewFrameMenu menu = Screen<NewFrameMenu>("NewFrameMenu", out camera);
            GameObject root = menu.gameObject;
            // The screen writes its title as it starts: a new frame, or a picture replaced.
            menu.titleLabel = Text(root, "Title", "", new Vector3(0f, 220f), 800, 48, 2);
            Button(root, menu, "Camera", "NEW_FRAME_CAMERA", new Vector3(-200f, 0f), "OnSnapshotClicked", 300, 200, Accent);
            Button(root, menu, "Picture", "NEW_FRAME_PICTURE", new Vector3(200f, 0f), "OnImageClicked", 300, 200, Accent);
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
            Save(NewFrameMenuPath, root);
        }

        // ---- Preview -------------------------------------------------------------------------

        static void AddQuickPreviewMenu()
        {
            Camera camera;
            QuickPreviewMenu menu = Screen<QuickPreviewMenu>("QuickPreviewMenu", out camera);
            GameObject root = menu.gameObject;
            GameObject view = Child(root, "Frame View", new Vector3(0f, 60f));
            view.AddComponent<UIPanel>().depth = 1;
            Tinted(view, "View Backing", "white", Vector3.zero, ViewWidth + 8, ViewHeight + 8, -1, Color.black);
            menu.frameView = FrameTexture(view, "Picture", ViewWidth, ViewHeight, 0);
            menu.filterOverlay = FrameTexture(view, "Filter Overlay", ViewWidth, ViewHeight, 1);
            menu.textFieldParent = ViewPanel(view, "Text Panel", 2).transform;

            UISprite track = Tinted(root, "Position", "button", new Vector3(0f, -240f), 900, 36, 12, Grey);
            UISprite fill = Tinted(track.gameObject, "Fill", "white", Vector3.zero, 900, 20, 13, Accent);
            UISprite thumb = Tinted(track.gameObject, "Thumb", "disc", Vector3.zero, 56, 56, 14, Color.white);
            WidgetTools.AddWidgetCollider(track.gameObject, true);
            WidgetTools.AddWidgetCollider(thumb.gameObject, true);
            UISlider slider = track.gameObject.AddComponent<UISlider>();
            slider.foregroundWidget = fill;
            slider.backgroundWidget = track;
            slider.thumb = thumb.transform;
            slider.onChange.Add(new EventDelegate(menu, "OnSliderValueChanged"));
            UIEventTrigger grip = thumb.gameObject.AddComponent<UIEventTrigger>();
            grip.onPress.Add(new EventDelegate(menu, "OnThumbPress"));
            grip.onRelease.Add(new EventDelegate(menu, "OnThumbRelease"));
            menu.positionSlider = slider;
            menu.scrubIndicator = Tinted(thumb.gameObject, "Scrubbing", "padded", Vector3.zero, 72, 72, 15, Accent);
            menu.scrubIndicator.gameObject.SetActive(false);
            menu.timeLabel = Text(root, "Time", "", new Vector3(-520f, -240f), 120, 28, 12);
            menu.durationLabel = Text(root, "Duration", "", new Vector3(520f, -240f), 120, 28, 12);

            menu.playButton = Button(root, menu, "Play", "PREVIEW_PLAY", new Vector3(0f, -320f), "OnPlayClicked", 160, 64, Green);
            menu.pauseButton = Button(root, menu, "Pause", "PREVIEW_PAUSE", new Vector3(0f, -320f), "OnPlayClicked", 160, 64, Accent);
            menu.pauseButton.gameObject.SetActive(false);
            Button(root, menu, "Back", "COMMON_BACK", new Vector3(-560f, TopBar), "OnBackClicked", 130, 56);
            menu.audioSourceHost = Child(root, "Frame Sounds", Vector3.zero);
            Save(QuickPreviewMenuPath, root);
        }
    }
}
