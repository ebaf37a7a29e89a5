using System;
using System.Collections;
using System.Collections.Generic;
using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // A frame thumbnail in the editors' frame list: the thumbnail under the movie's filter and
    // the frame's adjustments in one material (as the large view shows it), icons for its text,
    // sound and adjustments, and the looks of the list's drag states. Reused for many frames:
    // between OnUnPool and OnPool it owns one thumbnail (when the picture is a local file), one
    // material and one subscription to its screen. Main thread.
    public class FrameScrollListContent : ScrollableRendererDrag
    {
        // The data of one list entry.
        public class FrameData
        {
            public int FrameId = -1;
            public AbstractFramedMenu Menu;
        }

        public const int StateNormal = 0;
        public const int StateHighlighted = 1;
        public const int StateDragged = 2;
        public const int StatePreview = 3;

        public UIWidget highlight;
        public GameObject multipleDragObject;
        public GameObject dragSelectedObject;
        public GameObject previewObject;
        public UIWidget frameBorder;
        public GameObject frameDecoration;
        public UITexture thumbnailWidget;
        public UITexture thumbnailOverlay;
        public UILabel quantityLabel;
        public List<Transform> iconSlots = new List<Transform>();
        public UIWidget textIcon;
        public UIWidget soundIcon;
        public UIWidget adjustmentsIcon;

        protected FrameData frameData;
        // Whether the entry owns the thumbnail it shows: decided when the thumbnail arrives, not
        // from the frame when it goes, since a replacement can change the frame's picture while
        // the entry still shows the former one.
        readonly ShownFramePicture thumbnail = new ShownFramePicture();

        public Texture2D ThumbnailTexture { get; private set; }
        public int FrameId { get { return frameData == null ? -1 : frameData.FrameId; } }
        public FrameData Data { get { return frameData; } }

        protected override void Start()
        {
            base.Start();
            Refresh(m_State);
        }

        public override void OnUnPool(object data)
        {
            base.OnUnPool(data);
            frameData = data as FrameData;
            if (frameData != null)
            {
                StartCoroutine(LoadThumbnail());
                Subscribe(true);
                RefreshIcons();
            }
            Refresh(m_State);
        }

        public override void OnPool()
        {
            base.OnPool();
            m_State = StateNormal;
            ActivateHighlight(false);
            ActivateMultipleDrag(false);
            ActivatePreview(false);
            ActivateDragSelectedSprite(false);
            if (frameData != null)
            {
                Subscribe(false);
                StopAllCoroutines();
                DestroyThumbnail();
            }
            frameData = null;
        }

        // Each entry listens to the one event of its screen that changes its look.
        protected virtual void Subscribe(bool on)
        {
            EditFrameMenu frameMenu = frameData.Menu as EditFrameMenu;
            EditMovieMenu movieMenu = frameData.Menu as EditMovieMenu;
            if (frameMenu != null && on)
                frameMenu.AdjustmentsApplied += OnAdjustmentsUpdated;
            else if (frameMenu != null)
                frameMenu.AdjustmentsApplied -= OnAdjustmentsUpdated;
            else if (movieMenu != null && on)
                movieMenu.FilterChanged += OnFilterUpdated;
            else if (movieMenu != null)
                movieMenu.FilterChanged -= OnFilterUpdated;
        }

        protected override void OnDestroy()
        {
            DestroyThumbnail();
            base.OnDestroy();
        }

        public override void Refresh(int state)
        {
            base.Refresh(state);
            ActivateHighlight(state == StateHighlighted);
            ActivatePreview(state == StatePreview);
            ActivateDragSelectedSprite(state == StateDragged);
            int selected = m_ScrollList == null ? 0 : m_ScrollList.SelectedItemList.Count;
            switch (state)
            {
                case StateNormal:
                    ActivateMultipleDrag(false);
                    ActivateQuantityLabel(false);
                    ShowFrame(true);
                    break;
                case StateHighlighted:
                    ActivateMultipleDrag(false);
                    break;
                case StateDragged:
                    Unselect();
                    ActivateMultipleDrag(selected > 1);
                    ActivateQuantityLabel(selected > 1);
                    break;
                case StatePreview:
                    Unselect();
                    ActivateMultipleDrag(false);
                    foreach (UIWidget icon in Icons())
                        Show(icon, false);
                    ShowFrame(false);
                    ActivateQuantityLabel(selected > 1);
                    break;
                default:
                    throw new ArgumentOutOfRangeException("state", state, null);
            }
        }

        void ShowFrame(bool show)
        {
            Show(frameBorder, show);
            Show(frameDecoration, show);
            Show(thumbnailWidget, show);
        }

        static void Show(Component widget, bool show)
        {
            if (widget != null)
                widget.gameObject.SetActive(show);
        }

        static void Show(GameObject item, bool show)
        {
            if (item != null)
                item.SetActive(show);
        }

        public override void DragStarted()
        {
            base.DragStarted();
            CloneTexture();
        }

        // The dragged copy shows its entry's thumbnail through a material of its own. A thumbnail
        // the entry read from the frame's file is copied, so dropping the copy frees nothing the
        // entry still shows; a packaged picture is the resources' own, shared for the whole run:
        // the copy shows that very texture (its pixels need not stay readable) and leaves it at
        // the drop.
        public void CloneTexture()
        {
            if (m_DragItem == null || m_DragItem.ClonedFrom == null || thumbnailWidget == null)
                return;
            FrameScrollListContent original = m_DragItem.ClonedFrom.GetComponent<FrameScrollListContent>();
            if (original == null || original.thumbnailWidget == null)
                return;
            Texture2D shown = original.ThumbnailTexture;
            if (shown != null)
            {
                bool own = original.thumbnail.Owns(shown);
                ThumbnailTexture = own ? (Texture2D)Object.Instantiate(shown) : shown;
                thumbnail.Show(thumbnailWidget, ThumbnailTexture, own, false);
            }
            if (original.thumbnailWidget.material != null)
                thumbnailWidget.material = (Material)Object.Instantiate(original.thumbnailWidget.material);
        }

        // A built-in picture is shared: only the entry's own thumbnail goes (read from a local
        // file, or the dragged copy's copy of its entry's).
        public void DestroyThumbnail()
        {
            if (thumbnailWidget != null)
            {
                Object.Destroy(thumbnailWidget.material);
                thumbnailWidget.material = null;
            }
            thumbnail.Release(thumbnailWidget, false);
            if (thumbnailWidget != null)
                thumbnailWidget.mainTexture = null;
            ThumbnailTexture = null;
        }

        IEnumerator LoadThumbnail()
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(FrameId);
            if (frame == null)
                yield break;
            yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture =>
            {
                ThumbnailTexture = texture;
                thumbnail.Show(null, frame, texture, false);
            }, true));
            LoadThumbnailShader(ScreenFilter());
            if (thumbnailWidget != null)
                thumbnailWidget.mainTexture = ThumbnailTexture;
        }

        // The filter being chosen on the movie editor, else the movie's stored one.
        EFilterType ScreenFilter()
        {
            EditMovieMenu movieMenu = frameData == null ? null : frameData.Menu as EditMovieMenu;
            if (movieMenu != null)
                return movieMenu.Filter;
            MovieSave movie = MovieManager.Instance.LoadMovieById(MovieManager.Instance.SelectedMovieId);
            return movie == null ? EFilterType.Neutral : (EFilterType)movie.Filter;
        }

        // A definition without a shader draws the neutral look.
        public void LoadThumbnailShader(EFilterType filter)
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(FrameId);
            EFilterType type = frame != null && frame.CanHaveFilterEffect ? filter : EFilterType.Neutral;
            FilterEffectDefinition definition = type.Definition();
            if (thumbnailWidget == null)
                return;
            Material material = thumbnailWidget.material;
            bool drawn = material != null;
            if (material == null)
                material = new Material(definition.Shader != null ? definition.Shader : Shader.Find(EditTexts.AdjustShader));
            FilterEffectController.ApplyFilter(definition.Type, material, thumbnailOverlay);
            thumbnailWidget.material = material;
            UpdateThumbnailShaderProperties(drawn);
        }

        public void UpdateThumbnailShaderProperties() { UpdateThumbnailShaderProperties(true); }

        // The panel draws copies of its widgets' materials, made when it builds its draw calls: a
        // material it already draws needs them made again to show new values. A material just
        // given to the widget gets its draw call at the panel's own update, after these values
        // are set, so the whole panel (all of the screen under it) is not rebuilt at once for each
        // thumbnail a scrolling strip loads.
        void UpdateThumbnailShaderProperties(bool drawn)
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(FrameId);
            if (frame == null || thumbnailWidget == null)
                return;
            AdjustEffectController.SetAdjustments(thumbnailWidget.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            UIPanel panel = drawn ? UIPanel.Find(thumbnailWidget.transform, false) : null;
            if (panel != null)
                panel.RebuildAllDrawCalls();
        }

        public void OnFilterUpdated(EFilterType filter) { LoadThumbnailShader(filter); }

        public void OnAdjustmentsUpdated(int frameId)
        {
            if (frameId != FrameId)
                return;
            RefreshIcons();
            UpdateThumbnailShaderProperties();
        }

        IEnumerable<UIWidget> Icons() { return new[] { textIcon, soundIcon, adjustmentsIcon }; }

        // The icons shown fill the first slots, in the order text, sound, adjustments.
        public void RefreshIcons()
        {
            FrameManager manager = FrameManager.Instance;
            int id = FrameId;
            bool[] shown = { manager.HasText(id), manager.HasSound(id), manager.HasAdjustments(id) };
            UIWidget[] icons = { textIcon, soundIcon, adjustmentsIcon };
            int slot = 0;
            for (int i = 0; i < icons.Length; ++i)
            {
                if (icons[i] == null)
                    continue;
                icons[i].gameObject.SetActive(shown[i]);
                if (!shown[i] || slot >= iconSlots.Count)
                    continue;
                icons[i].transform.parent = iconSlots[slot];
                icons[i].transform.localPosition = Vector3.zero;
                slot++;
            }
        }

        public void ActivateHighlight(bool show) { Show(highlight, show); }
        public void ActivateMultipleDrag(bool show) { Show(multipleDragObject, show); }
        public void ActivatePreview(bool show) { Show(previewObject, show); }
        public void ActivateDragSelectedSprite(bool show) { Show(dragSelectedObject, show); }

        public void ActivateQuantityLabel(bool show)
        {
            if (quantityLabel == null)
                return;
            quantityLabel.gameObject.SetActive(show);
            quantityLabel.text = (m_ScrollList == null ? 0 : m_ScrollList.SelectedItemList.Count).ToString(System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
