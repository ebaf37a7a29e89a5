using System.Collections;
using System.Collections.Generic;
using AppMovie;
using AppSound;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // The layout the movie and frame editors share: the movie's frames in a drag-and-drop list
    // whose order is the movie's, and above it the selected frame as the movie will show it (the
    // picture with its adjustments, the movie's filter layer and overlay, the frame's texts).
    // The filter layer draws the adjusted picture under its tint, so it covers the picture
    // widget exactly as a thumbnail's single material does. Main thread.
    public abstract class AbstractFramedMenu : AbstractPanelMenu
    {
        public const int MaxDisplayedEntries = 9;
        const ESound ScreenBank = ESound.FranchiseSounds;

        public DragAndDropScrollList frameList;
        public RData frameItemPrefab;
        public UITexture pictureWidget;
        public UIWidget filterWidget;
        public UITexture filterOverlayWidget;
        public UIWidget frameViewWidget;
        public UIPanel textPanel;
        // The picture on pictureWidget, destroyed only when the screen read it itself.
        readonly ShownFramePicture shownPicture = new ShownFramePicture();

        protected override void Start()
        {
            base.Start();
            int movieId = MovieManager.Instance.SelectedMovieId;
            List<int> ids = MovieManager.Instance.GetValidFrameIdList(movieId);
            int count = MovieManager.Instance.GetValidFrameCount(movieId);
            List<DataModelScroll> entries = new List<DataModelScroll>();
            int start = 0;
            for (int i = 0; i < count; ++i)
            {
                entries.Add(new DataModelScroll(frameItemPrefab, new FrameScrollListContent.FrameData { FrameId = ids[i], Menu = this }));
                if (ids[i] == FrameManager.Instance.SelectedFrameId)
                    start = i;
            }
            if (frameList != null)
            {
                frameList.InitScrollList(start, MaxDisplayedEntries, entries);
                frameList.SelectionChanged += OnFrameSelectionChanged;
            }
            TextFieldManager texts = TextFieldManager.Instance;
            texts.EditingTextField += OnEditingTextfield;
            if (m_Cameras.Count > 0)
                texts.InputCamera = m_Cameras[0];
            texts.CanEdit = true;
            if (AudioManager.IsInstantiated)
                SoundMenus.LoadBank(ScreenBank, null);
        }

        protected override void OnDestroy()
        {
            if (FrameManager.IsInstantiated)
                DestroyFrameAssets(FrameManager.Instance.LoadFrameById(FrameManager.Instance.SelectedFrameId));
            if (TextFieldManager.IsInstantiated)
            {
                TextFieldManager.Instance.EditingTextField -= OnEditingTextfield;
                TextFieldManager.Instance.Reset();
            }
            if (frameList != null)
                frameList.SelectionChanged -= OnFrameSelectionChanged;
            SoundMenus.ReleaseBank(ScreenBank);
            base.OnDestroy();
        }

        public override void ApplyModifications()
        {
            base.ApplyModifications();
            UpdateFrameListOrdering();
        }

        // A drag-and-drop reordering becomes the movie's frame order here.
        public void UpdateFrameListOrdering()
        {
            if (frameList == null)
                return;
            List<int> order = new List<int>();
            foreach (ChildData entry in frameList.Children)
            {
                FrameScrollListContent.FrameData data = entry.DataModel == null ? null : entry.DataModel.Data as FrameScrollListContent.FrameData;
                if (data != null)
                    order.Add(data.FrameId);
            }
            MovieSave movie = MovieManager.Instance.LoadMovieById(MovieManager.Instance.SelectedMovieId);
            if (movie != null)
                movie.FrameIdList = order;
        }

        public void OnEditingTextfield() { ApplyModifications(); }

        public virtual void OnFrameSelectionChanged(List<object> selected)
        {
            if (skipNextSelectionSound)
                skipNextSelectionSound = false;
            else
                SoundCues.Click();
            if (frameList != null && frameList.IsMultiselectEnabled)
            {
                CheckIfCanDrag();
                return;
            }
            FrameScrollListContent.FrameData first = frameList == null || frameList.SelectedItemList.Count == 0 ? null : frameList.SelectedItemList[0] as FrameScrollListContent.FrameData;
            if (first != null)
                DisplayFrame(first);
        }

        public void CheckIfCanDrag()
        {
            if (frameList == null)
                return;
            bool movable = frameList.SelectedItemList.TrueForAll(item =>
            {
                FrameScrollListContent.FrameData data = item as FrameScrollListContent.FrameData;
                FrameSave frame = data == null ? null : FrameManager.Instance.LoadFrameById(data.FrameId);
                return frame == null || frame.CanBeMoved;
            });
            EditLog.Log.Debug(movable ? EditTexts.DragEnabled : EditTexts.DragDisabled);
            if (movable)
                frameList.EnableDrag();
            else
                frameList.DisableDrag();
        }

        public virtual void DisplayFrame(FrameScrollListContent.FrameData data)
        {
            FrameManager manager = FrameManager.Instance;
            if (manager.SelectedFrameId != -1)
                DestroyFrameAssets(manager.LoadFrameById(manager.SelectedFrameId));
            manager.SelectFrame(data.FrameId);
            InitFrame(data.FrameId);
        }

        public void InitFrame(int frameId)
        {
            StartCoroutine(LoadFrame(frameId));
            TextFieldManager texts = TextFieldManager.Instance;
            texts.ClearAllTextFields();
            texts.LoadFrameTextFields(frameId, textPanel == null ? null : textPanel.transform);
            StartCoroutine(RefreshAllTextfields());
        }

        public IEnumerator LoadFrame(int frameId)
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
            if (frame == null)
                yield break;
            yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture => shownPicture.Show(pictureWidget, frame, texture, false), false));
            InitFrameShaders(frame);
        }

        // The labels have been laid out once by then.
        IEnumerator RefreshAllTextfields()
        {
            yield return null;
            TextFieldManager.Instance.RefreshAll();
        }

        // A definition without a shader (the default one) draws the neutral look.
        public virtual void InitFrameShaders(FrameSave frame)
        {
            if (pictureWidget != null)
                pictureWidget.material = AdjustEffectController.NewMaterial();
            FilterEffectDefinition definition = frame.CanHaveFilterEffect && FilterEffectController.Instance.SelectedFilter != null
                ? FilterEffectController.Instance.SelectedFilter : EFilterType.Neutral.Definition();
            if (filterWidget != null)
            {
                filterWidget.material = new Material(definition.Shader != null ? definition.Shader : Shader.Find(EditTexts.AdjustShader));
                UITexture layer = filterWidget as UITexture;
                if (layer != null && pictureWidget != null)
                {
                    layer.mainTexture = pictureWidget.mainTexture;
                    pictureWidget.enabled = !Covers(layer, pictureWidget);
                }
            }
            FilterEffectController.ApplyTextureOnMaterial(definition.Texture, filterOverlayWidget);
            foreach (UIWidget view in new UIWidget[] { pictureWidget, filterWidget })
                if (view != null)
                    AdjustEffectController.SetAdjustments(view.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            RebuildFrameView();
        }

        // A filter layer that shows the picture where the picture widget lies hides it whole:
        // the picture widget under it is not drawn, a whole view's fill saved on every frame.
        // Its material still holds the adjustments the editors read.
        static bool Covers(UIWidget layer, UIWidget picture)
        {
            return layer.width == picture.width && layer.height == picture.height && layer.transform.parent == picture.transform.parent &&
                   layer.transform.localPosition == picture.transform.localPosition && layer.transform.localRotation == picture.transform.localRotation &&
                   layer.transform.localScale == picture.transform.localScale;
        }

        // ---- The panels and screen changes of both editors -----------------------------------

        protected static bool IsOn(UIToggle toggle) { return toggle != null && toggle.value; }
        protected static bool IsDisplayed(MenuPanel panel) { return panel != null && panel.IsDisplayed; }

        protected static void Display(MenuPanel panel, bool show)
        {
            if (panel != null)
                panel.DisplayPanel(show, false);
        }

        protected static void SwitchOff(UIToggle toggle)
        {
            if (toggle != null)
                toggle.value = false;
        }

        protected static void ChangeScreen(EScreen screen) { ScreenManager.Instance.ChangeScreen(screen.ToRData()); }

        protected void RebuildFrameView()
        {
            UIPanel panel = frameViewWidget == null ? null : UIPanel.Find(frameViewWidget.transform, false);
            if (panel != null)
                panel.RebuildAllDrawCalls();
        }

        // A built-in picture is a shared resource: only a picture the screen read from a frame's
        // own file is destroyed.
        public void DestroyFrameAssets(FrameSave frame)
        {
            shownPicture.Release(pictureWidget, false);
            if (pictureWidget != null)
            {
                Object.Destroy(pictureWidget.material);
                pictureWidget.material = null;
                pictureWidget.mainTexture = null;
            }
            if (filterWidget != null)
            {
                Object.Destroy(filterWidget.material);
                filterWidget.material = null;
                UITexture layer = filterWidget as UITexture;
                if (layer != null)
                    layer.mainTexture = null;
            }
        }
    }
}
