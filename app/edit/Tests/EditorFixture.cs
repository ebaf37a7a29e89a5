using System.Collections.Generic;
using System.Linq;
using AppEdit;
using AppMovie;
using AppSound;
using AppUI;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEditTests
{
    // A framed editor built as its prefab would be: the frame list (a drag-and-drop list over
    // its own camera, entries of 356 x 200 thumbnails with their overlays, icons and slots) and
    // the frame view (picture, filter layer and overlay, text panel), over a movie made of local
    // pictures, a poster first; the filter table holds the six filters without overlays.
    public abstract class EditorFixture : ScreenFixture
    {
        protected static readonly string[] filterShaders = { "Movie Filter Neutral", "Movie Filter Sepia", "Movie Filter Moonlight", "Movie Filter Old Film", "Movie Filter Sunset", "Movie Filter Dream" };
        protected int movieId;
        protected List<int> frameIds;
        protected RData entryPrefab;

        [SetUp]
        public void MakeEditorParts()
        {
            foreach (System.Type type in new[] { typeof(DragAndDropScrollList), typeof(FrameScrollListContent), typeof(EditableFrameScrollListContent), typeof(EditMovieMenu), typeof(EditFrameMenu), typeof(UICheckBox), typeof(TweenWidth), typeof(UIToggle), typeof(UIDraggableScrollCamera), typeof(UIViewport), typeof(SpringPosition), typeof(UISprite), typeof(UIButton), typeof(MultiStateButton), typeof(ZELSlider), typeof(MenuPanel) })
                Engine.EnsureScriptAsset(type);
            filters.Filters = Enumerable.Range(0, filterShaders.Length).Select(type => new FilterEffectDefinition { Type = (EFilterType)type, Shader = Shader.Find(filterShaders[type]) }).ToList();
            entryPrefab = EntryPrefab();
        }

        RData EntryPrefab()
        {
            GameObject prefab = Make("Frame entry");
            UIWidget guide = Add<UIWidget>(prefab);
            guide.width = 360;
            guide.height = 204;
            EditableFrameScrollListContent entry = Add<EditableFrameScrollListContent>(prefab);
            entry.SizorGuide = guide;
            entry.m_Toggle = Add<UIToggle>(Make("toggle", prefab));
            entry.thumbnailWidget = Texture(prefab, "thumbnail", 356, 200, 0);
            entry.thumbnailOverlay = Texture(prefab, "overlay", 356, 200, 1);
            entry.highlight = Add<UIWidget>(Make("highlight", prefab));
            entry.multipleDragObject = Make("stack", prefab);
            entry.dragSelectedObject = Make("dragged", prefab);
            entry.previewObject = Make("preview", prefab);
            entry.frameBorder = Add<UIWidget>(Make("border", prefab));
            entry.frameDecoration = Make("decoration", prefab);
            entry.quantityLabel = Add<UILabel>(Make("quantity", prefab));
            entry.editButtonObject = Make("edit button", prefab);
            // Three slots in a row along the thumbnail's lower edge, from the right.
            for (int i = 0; i < 3; ++i)
            {
                Transform slot = Make("slot " + i, prefab).transform;
                slot.localPosition = new Vector3(150f - 44f * i, -72f, 0f);
                entry.iconSlots.Add(slot);
            }
            entry.textIcon = Icon(prefab, "text icon", new Color32(250, 250, 250, 255));
            entry.soundIcon = Icon(prefab, "sound icon", new Color32(250, 150, 20, 255));
            entry.adjustmentsIcon = Icon(prefab, "adjustments icon", new Color32(30, 200, 230, 255));
            return Prefab("Frame entry", prefab);
        }

        // An icon as a square of one colour over the thumbnail and its overlay.
        UITexture Icon(GameObject prefab, string name, Color32 colour)
        {
            Texture2D square = Keep(new Texture2D(4, 4, TextureFormat.RGBA32, false));
            Color32[] pixels = new Color32[16];
            for (int i = 0; i < pixels.Length; ++i)
                pixels[i] = colour;
            square.SetPixels32(pixels);
            square.Apply();
            UITexture icon = Texture(prefab, name, 36, 36, 3);
            icon.mainTexture = square;
            return icon;
        }

        protected UITexture Texture(GameObject parent, string name, int width, int height, int depth)
        {
            UITexture texture = Add<UITexture>(Make(name, parent));
            texture.SetDimensions(width, height);
            texture.depth = depth;
            return texture;
        }

        // The movie: a poster, then `count` frames of local pictures; the last frame is selected.
        protected void MakeMovie(int count)
        {
            projects.CreateMovie("Film", "Moi", 0, 0);
            movieId = movies.SelectedMovieId;
            frameIds = new List<int>();
            for (int i = 0; i <= count; ++i)
            {
                FrameSave created = null;
                Texture2D picture = Ramps(64, 36);
                Run(Wait(movies.CreateFrame(movieId, picture, frame => created = frame, i == 0)));
                frameIds.Add(created.Id);
            }
        }

        static System.Collections.IEnumerator Wait(Coroutine routine) { yield return routine; }

        ZELAudioManager bankSounds;
        bool audioStarted;

        [TearDown]
        public void StopBankSounds()
        {
            if (bankSounds != null)
                Object.DestroyImmediate(bankSounds.gameObject);
            bankSounds = null;
            if (audioStarted)
                Engine.StopAudio();
            audioStarted = false;
        }

        // The frame holds for a franchise sound of `seconds`: the audio manager's sound bank has
        // it, and its load, like any bank sound's, takes at least a frame.
        protected void HoldToABankSound(FrameSave frame, float seconds)
        {
            if (bankSounds == null)
            {
                Engine.EnsureScriptAsset(typeof(ZELAudioManager));
                Engine.EnsureScriptAsset(typeof(AudioController));
                Assert.IsTrue(Engine.StartAudio(48000, 480));
                audioStarted = true;
                bankSounds = Add<ZELAudioManager>(Make("audio"));
                GameObject bankHolder = Make("sound bank");
                bankHolder.SetActive(false);
                AudioController bank = Add<AudioController>(bankHolder);
                bank.Categories = new[] { new AudioCategory { Name = "Sounds", AudioItems = new AudioItem[0] } };
                bankSounds.QuarrowSoundBank = bank;
            }
            int samples = (int)(44100 * seconds);
            AudioClip clip = Keep(AudioClip.Create("Held " + seconds, samples, 1, 44100, false));
            Assert.IsTrue(clip.SetData(new float[samples], 0));
            AudioController.AddToCategory(bankSounds.QuarrowSoundBank.Categories[0], clip, clip.name);
            frame.AudioType = EAudioType.QuarrowSound;
            frame.AudioPath = clip.name;
            frame.HoldForSoundLength = true;
        }

        // The list's own camera and viewport are set before the list wakes: its Awake links them.
        protected DragAndDropScrollList FrameList(GameObject parent)
        {
            GameObject host = Make("list host", parent);
            GameObject cameraObject = Make("list camera", host);
            Camera listCamera = cameraObject.AddComponent<Camera>();
            Add<UIDraggableScrollCamera>(cameraObject);
            UIViewport viewport = Add<UIViewport>(cameraObject);
            viewport.sourceCamera = listCamera;
            viewport.enabled = false;
            viewport.topLeft = Make("view top left", host).transform;
            viewport.topLeft.position = new Vector3(-512f, 384f, 0f);
            viewport.bottomRight = Make("view bottom right", host).transform;
            viewport.bottomRight.position = new Vector3(512f, -384f, 0f);
            GameObject listObject = Make("frame list", host);
            DragAndDropScrollList list = Add<DragAndDropScrollList>(listObject);
            list.m_ScrollCamera = listCamera;
            list.FirstMovableIndex = 1;
            list.MinSelectedCount = 1;
            return list;
        }

        // The parts every framed screen has; the screen wakes when the caller activates it.
        protected T Editor<T>(GameObject screenObject) where T : AbstractFramedMenu
        {
            T menu = Add<T>(screenObject);
            menu.m_Cameras.Add(Make("screen camera", screenObject).AddComponent<Camera>());
            menu.frameList = FrameList(screenObject);
            menu.frameItemPrefab = entryPrefab;
            GameObject view = Make("frame view", screenObject);
            Add<UIPanel>(view);
            menu.pictureWidget = Texture(view, "picture", 64, 36, 0);
            menu.filterWidget = Texture(view, "filter", 64, 36, 1);
            menu.filterOverlayWidget = Texture(view, "filter overlay", 64, 36, 2);
            menu.frameViewWidget = menu.pictureWidget;
            GameObject textPanel = Make("text panel", view);
            menu.textPanel = Add<UIPanel>(textPanel);
            return menu;
        }

        protected void Open(AbstractFramedMenu menu)
        {
            Engine.ActivateGameObject(menu.gameObject, true);
            FramesUntil(() => menu.frameList.IsInited, "the list's fill");
            FramesUntil(() => menu.frameList.SelectedItemList.Count > 0, "the list's first selection");
            FramesUntil(() => menu.pictureWidget.material != null, "the frame view");
            Frames(2);
        }

        protected GameObject ScreenObject(string name)
        {
            GameObject screenObject = Make(name);
            Engine.ActivateGameObject(screenObject, false);
            return screenObject;
        }

        protected static List<FrameScrollListContent> Entries(AbstractFramedMenu menu)
        {
            return menu.frameList.Children.Where(child => child.Renderer != null).Select(child => (FrameScrollListContent)child.Renderer).ToList();
        }

        protected static int[] ListedIds(AbstractFramedMenu menu)
        {
            return menu.frameList.Children.Select(child => ((FrameScrollListContent.FrameData)child.DataModel.Data).FrameId).ToArray();
        }

        protected static object DataAt(AbstractFramedMenu menu, int index) { return menu.frameList.Children[index].DataModel.Data; }
    }
}
