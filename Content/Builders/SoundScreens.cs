using System.Collections.Generic;
using AppSound;
using AppUI;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The sound selection screens at the screens table's paths, which the screen manager opens
    // by their values: the recordings ("Screens/Menus/My Sounds/MySoundsMenu"), the franchise
    // sounds in category tabs, with arrows beside the tabs that step from one to the next
    // ("Screens/Menus/Quarrow Sounds/QuarrowSoundsMenu") and the franchise music
    // ("Screens/Menus/Select Music/SelectMusicMenu"). Each holds its lists, seen by cameras of
    // their own through windows of the screen, a title, Back and Done; the list
    // rows ("Screens/Sounds/") carry their toggle, their name and a preview button whose icon
    // shows while the preview plays. The recordings' rows play through an audio source of their
    // own, heard whole wherever the listener stands.
    public class SoundScreens : IContentBuilder
    {
        public const string MySoundsMenuPath = "Screens/Menus/My Sounds/MySoundsMenu";
        public const string QuarrowSoundsMenuPath = "Screens/Menus/Quarrow Sounds/QuarrowSoundsMenu";
        public const string SelectMusicMenuPath = "Screens/Menus/Select Music/SelectMusicMenu";
        public const string RowFolder = "Screens/Sounds/";
        public const string IdleIcon = "disc";
        public const string PlayingIcon = "white";

        const int TabWidth = 220;
        const int TabHeight = 64;
        const int RowWidth = 640;
        const int RowHeight = 96;
        const int BackgroundMargin = 6;
        // The tab strip's window, and the arrows in the margins beside it.
        const float TabStripHalfWidth = 560f;
        const float TabStripY = 230f;
        const int TabArrowWidth = 56;
        const float TabArrowX = TabStripHalfWidth + 8f + TabArrowWidth / 2f;
        // Each list's content lies far to the side of the screen, where only its camera sees it.
        static readonly Vector3 TabOrigin = new Vector3(12000f, 0f, 0f);
        static readonly Vector3 ListOrigin = new Vector3(15000f, 0f, 0f);
        static readonly Color RowColour = new Color(0.85f, 0.9f, 1f, 1f);
        static readonly Color SelectedColour = new Color(0.95f, 0.6f, 0.15f, 1f);

        public int Order { get { return 3; } }

        public void Build()
        {
            RData recordingRow = AddRecordingRow();
            RData soundRow = AddSoundRow();
            RData tab = AddTab();
            AddMySounds(recordingRow);
            AddQuarrowSounds(tab, soundRow);
            AddSelectMusic(soundRow);
            AddProbe();
        }

        // The engine demo reads the sound screens back and names what each of their buttons calls.
        static void AddProbe()
        {
            GameObject probe = ContentBuild.CreateRoot("ScreenButtonsProbe");
            probe.AddComponent<ScreenButtonsProbe>().screenNames = new List<string>
            {
                EScreen.ADD_SOUND_MENU.ToString(), EScreen.MY_SOUNDS_MENU.ToString(), EScreen.QUARROW_SOUNDS_MENU.ToString(), EScreen.SELECT_MUSIC_MENU.ToString(),
            };
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        // A row's toggle: the whole row is its collider, a bar under the name shows it on. A drag
        // that begins on the row scrolls its list (the list hands its camera to the row's drag
        // area); only a tap toggles it.
        static UIToggle RowToggle(GameObject root, int width, int height)
        {
            UISprite selected = WidgetParts.Sprite(root, "Selected", "white", new Vector3(0f, -height / 2f + 8f), width - 40, 6, 2);
            selected.color = SelectedColour;
            WidgetTools.AddWidgetCollider(root, true);
            root.AddComponent<UIDragScrollCamera>();
            UIToggle toggle = root.AddComponent<UIToggle>();
            toggle.activeSprite = selected;
            toggle.instantTween = true;
            return toggle;
        }

        // What a previewable row is made of: its size guide, toggle, name and preview icon.
        struct PreviewRow
        {
            public GameObject Root;
            public UIWidget Guide;
            public UISprite Background;
            public UIToggle Toggle;
            public UILabel Label;
            public UISprite Icon;
        }

        // A row whose view `T` (added before the parts, which wire their handlers to it) plays a
        // preview.
        static PreviewRow MakePreviewRow<T>(string name, out T view) where T : ToggleScrollListContent
        {
            PreviewRow row = new PreviewRow();
            row.Root = CollectionScreens.RowRoot(name, RowWidth, RowHeight, out row.Guide);
            row.Background = WidgetParts.Sprite(row.Root, "Background", "button", Vector3.zero, RowWidth - 2 * BackgroundMargin, RowHeight - 8, 1);
            row.Background.color = RowColour;
            // The background keeps its margins to the guide, which a recordings' row widens to
            // its list's window.
            row.Background.leftAnchor.absolute = BackgroundMargin;
            row.Background.rightAnchor.absolute = -BackgroundMargin;
            view = row.Root.AddComponent<T>();
            view.SizorGuide = row.Guide;
            view.m_Toggle = row.Toggle = RowToggle(row.Root, RowWidth, RowHeight);
            row.Label = WidgetParts.Label(row.Root, "Label", new Vector3(-50f, 0f), RowWidth - 180, RowHeight - 30, 32, 3);
            row.Label.color = Color.black;
            UIButton button = CollectionScreens.Button(row.Root, "Preview", null, new Vector3(RowWidth / 2f - 56f, 0f), 72, view, "OnPreviewClicked");
            row.Icon = WidgetParts.Sprite(button.gameObject, "Icon", IdleIcon, Vector3.zero, 36, 36, 4);
            row.Icon.color = new Color(0.2f, 0.55f, 0.3f, 1f);
            return row;
        }

        static RData AddRecordingRow()
        {
            CustomSoundScrollListContent view;
            PreviewRow row = MakePreviewRow("RecordingRow", out view);
            AudioSource source = row.Root.AddComponent<AudioSource>();
            source.playOnAwake = false;
            source.spatialBlend = 0f;
            view.m_Label = row.Label;
            view.Background = row.Background;
            view.BackgroundTarget = row.Guide;
            view.PreviewIcon = row.Icon;
            view.IdleSpriteName = IdleIcon;
            view.PlayingSpriteName = PlayingIcon;
            return CollectionScreens.Save(RowFolder + "RecordingRow", row.Root);
        }

        static RData AddSoundRow()
        {
            SoundScrollListContent view;
            PreviewRow row = MakePreviewRow("SoundRow", out view);
            view.m_Label = row.Label;
            view.Background = row.Background;
            view.BackgroundTarget = row.Guide;
            view.PreviewIcon = row.Icon;
            view.IdleSpriteName = IdleIcon;
            view.PlayingSpriteName = PlayingIcon;
            return CollectionScreens.Save(RowFolder + "SoundRow", row.Root);
        }

        static RData AddTab()
        {
            UIWidget guide;
            GameObject root = CollectionScreens.RowRoot("CategoryTab", TabWidth, TabHeight, out guide);
            WidgetParts.Sprite(root, "Background", "button", Vector3.zero, TabWidth - 12, TabHeight - 8, 1).color = RowColour;
            TabScrollListContent tab = root.AddComponent<TabScrollListContent>();
            tab.SizorGuide = guide;
            tab.m_Toggle = RowToggle(root, TabWidth, TabHeight);
            tab.m_Label = WidgetParts.Label(root, "Label", Vector3.zero, TabWidth - 30, TabHeight - 20, 26, 3);
            tab.m_Label.color = Color.black;
            return CollectionScreens.Save(RowFolder + "CategoryTab", root);
        }

        static GameObject ScreenRoot<T>(string name, string titleKey, out T menu, out Camera camera) where T : MenuBase
        {
            GameObject root = WidgetParts.ScreenRoot(name);
            menu = root.AddComponent<T>();
            menu.m_Layer = new Layer(FrameworkScreens.MainLayer);
            camera = WidgetParts.UICameraOf(root, "Camera", 1f);
            menu.m_Cameras = new List<Camera> { camera };
            WidgetParts.Localised(WidgetParts.Label(root, "Title", new Vector3(0f, 305f), 600, 60, 40, 1), titleKey);
            BackButton(root, menu);
            CollectionScreens.Button(root, "Done", "COMMON_OK", new Vector3(560f, -310f), 100, menu, "OnDoneClicked");
            return root;
        }

        // The sound screens' Back, in the bottom left corner.
        internal static UIButton BackButton(GameObject root, MenuBase menu)
        {
            return CollectionScreens.Button(root, "Back", "COMMON_BACK_ARROW", new Vector3(-560f, -310f), 100, menu, "OnBackClicked");
        }

        static readonly Vector3 ListBottomRight = new Vector3(330f, -260f);

        static ToggleScrollList RowList(GameObject root, Camera camera, Vector3 top)
        {
            ToggleScrollList list = WidgetParts.ScrollListWindow<ToggleScrollList>(root, camera, "Sound List", ListOrigin, top, ListBottomRight, true, 3f);
            // The rows stay inside the window: it opens with the first row at its top.
            list.m_Constraint = ScrollConstraint.ViewInside;
            WidgetParts.ListDragArea(list, "Sound List Drag Area", (int)(ListBottomRight.x - top.x), (int)(top.y - ListBottomRight.y));
            return list;
        }

        static void Save(string path, GameObject root)
        {
            ContentBuild.AddResource(path, root);
            ContentBuild.Reference(path, typeof(GameObject));
        }

        static void AddMySounds(RData row)
        {
            MySoundsMenu menu;
            Camera camera;
            GameObject root = ScreenRoot("MySoundsMenu", "SOUNDS_MINE", out menu, out camera);
            menu.SoundViewPrefab = row;
            menu.SoundScrollList = RowList(root, camera, new Vector3(-330f, 255f));
            Save(MySoundsMenuPath, root);
        }

        static void AddQuarrowSounds(RData tab, RData row)
        {
            QuarrowSoundsMenu menu;
            Camera camera;
            GameObject root = ScreenRoot("QuarrowSoundsMenu", "SOUNDS_FUN", out menu, out camera);
            menu.TabViewPrefab = tab;
            menu.SoundViewPrefab = row;
            menu.TabScrollList = WidgetParts.ScrollListWindow<ToggleScrollList>(root, camera, "Tab List", TabOrigin, new Vector3(-TabStripHalfWidth, TabStripY + 35f),
                                                                                 new Vector3(TabStripHalfWidth, TabStripY - 35f), false, 2f);
            // The first tab opens at the strip's left edge.
            menu.TabScrollList.m_Constraint = ScrollConstraint.ViewInside;
            WidgetParts.ListDragArea(menu.TabScrollList, "Tab List Drag Area", (int)(2 * TabStripHalfWidth), 70);
            menu.SoundScrollList = RowList(root, camera, new Vector3(-330f, 180f));
            // Arrows in the margins beside the strip step to the tab before or after the chosen one.
            TabArrow(root, "Previous Tab", "COMMON_BACK_ARROW", -1, menu);
            TabArrow(root, "Next Tab", "COMMON_NEXT_ARROW", 1, menu);
            Save(QuarrowSoundsMenuPath, root);
        }

        static void TabArrow(GameObject root, string name, string key, int step, QuarrowSoundsMenu menu)
        {
            UIButton button = CollectionScreens.Button(root, name, key, new Vector3(step * TabArrowX, TabStripY), TabArrowWidth, menu, "ChangeCategory");
            CategoryStepData data = button.gameObject.AddComponent<CategoryStepData>();
            data.value = step;
            button.onClick[0].parameters[0] = new EventDelegate.Parameter(data, "value");
        }

        static void AddSelectMusic(RData row)
        {
            SelectMusicMenu menu;
            Camera camera;
            GameObject root = ScreenRoot("SelectMusicMenu", "EDITOR_MUSIC", out menu, out camera);
            menu.MusicViewPrefab = row;
            menu.MusicScrollList = RowList(root, camera, new Vector3(-330f, 255f));
            Save(SelectMusicMenuPath, root);
        }
    }
}
