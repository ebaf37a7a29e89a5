using System;
using System.Collections;
using AppMovie;
using AppNative;
using AppUI;
using GestureKitScripts;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // The picture screens' base: a strip of built-in images of one category and an import item,
    // the chosen picture large in a frame-shaped view where an imported photo can be dragged,
    // pinched and twisted, and done, which renders the view and creates or replaces the frame.
    // The import state is static, so that a photo comes back as it was left on the next visit
    // until done or back clears it. A frame's creation or replacement runs on the long-lived
    // managers and the screen leaves only when it has ended. Main thread.
    public abstract class AbstractImagePickerMenu : MenuBase, IThumbnailEventHandler
    {
        public const float ViewWidth = 1600f;
        public const float ViewHeight = 900f;
        public const float MinZoom = 0.33f;
        public const float MaxZoom = 10f;
        public const float PinchPixelsPerZoom = 500f;
        const int PlaceholderSize = 4;
        static readonly Vector3 BuiltInImagePosition = new Vector3(1f, 1f, 1f);

        static string importedImagePath = string.Empty;
        public static float zoomFactor = 1f;
        public static float rotationAngle;
        public static Vector3 imagePosition = Vector3.zero;
        static GameObject shownIndicator;

        public bool skipNextSelection;
        public GameObject importedIndicator;
        public UIGrid thumbnailGrid;
        public RData thumbnailPrefab;
        public UIScrollView thumbnailScrollView;
        public UITexture imageView;
        public ZELDragAndDropItem imageDrag;
        public Camera renderCamera;
        public RenderTexture renderTexture;
        public BuiltInImageItem importItem;

        protected string originalImageName = string.Empty;
        protected string selectedImageName = string.Empty;
        protected string loadError;
        protected Texture2D originalTexture;
        protected Texture2D finalTexture;
        protected FrameSave createdFrame;
        protected bool isMoviePoster;
        protected Transform imageParent;
        protected bool isDragging;
        protected Vector2 baseImageSize;
        protected BuiltInImageItem firstItem;
        bool listening;
        bool importRefused;
        // Set once done is accepted, until its frame fails to be made: a second tap while the
        // frame is being made would make a second frame and leave twice.
        protected bool doneAccepted;
        // The frame's creation or replacement under way, on the long-lived managers, and whether
        // the child has left the screen since: a frame that arrives after back stays in the
        // movie, but the screen no longer moves on, so the child stays where back took them.
        protected bool isMakingFrame;
        protected bool hasLeft;

        public static string ImportedImagePath
        {
            get { return importedImagePath; }
            set
            {
                importedImagePath = value ?? string.Empty;
                if (shownIndicator != null)
                    shownIndicator.SetActive(IsImageImported);
            }
        }

        public static bool IsImageImported { get { return !string.IsNullOrEmpty(importedImagePath); } }

        public string ChosenImageName { get { return selectedImageName; } }
        public string LoadError { get { return loadError; } }
        public FrameSave CreatedFrame { get { return createdFrame; } }
        public bool IsMakingFrame { get { return isMakingFrame; } }
        public Vector2 BaseImageSize { get { return baseImageSize; } }

        // The photo's file URL: an escaped absolute URI, so that spaces, "#" and "%" in the
        // picker's path (handed without its leading slash) survive.
        public static string LocalFileUrl(string path) { return new Uri("/" + path).AbsoluteUri; }

        protected override void Start()
        {
            base.Start();
            shownIndicator = importedIndicator;
            ImportedImagePath = importedImagePath;
            if (imageView != null)
                imageParent = imageView.transform.parent;
            if (imageDrag != null)
            {
                imageDrag.DragStarted += OnDragStarted;
                imageDrag.DragStopped += OnDragStopped;
            }
            if (importItem != null)
                importItem.handler = this;
            InitializeImage();
            if (IsImageImported)
                StartCoroutine(LoadImage(importedImagePath));
        }

        protected override void InitializeWidgetComponents()
        {
            base.InitializeWidgetComponents();
            if (thumbnailScrollView != null)
                thumbnailScrollView.RestrictWithinBounds(true);
        }

        protected override void OnDestroy()
        {
            hasLeft = true;
            StopListening();
            if (imageDrag != null)
            {
                imageDrag.DragStarted -= OnDragStarted;
                imageDrag.DragStopped -= OnDragStopped;
            }
            if (shownIndicator == importedIndicator)
                shownIndicator = null;
            Object.Destroy(originalTexture);
            DestroyTexture();
            base.OnDestroy();
        }

        public void InitializeImage()
        {
            if (originalTexture != null)
                return;
            originalTexture = new Texture2D(PlaceholderSize, PlaceholderSize, TextureFormat.RGB24, false);
            if (imageView != null)
                imageView.mainTexture = originalTexture;
        }

        public void PopulateThumbnails(int category)
        {
            bool selected = false;
            foreach (BuiltInImage entry in FrameManager.Instance.BuiltInImages)
            {
                if (entry == null || entry.Category != category)
                    continue;
                GameObject source = (object)thumbnailPrefab == null ? null : thumbnailPrefab.target as GameObject;
                if (source == null)
                    return;
                GameObject made = (GameObject)Object.Instantiate(source);
                if (thumbnailGrid != null)
                    made.transform.parent = thumbnailGrid.transform;
                made.transform.localScale = Vector3.one;
                made.SetActive(true);
                BuiltInImageItem item = made.GetComponent<BuiltInImageItem>();
                item.handler = this;
                item.Initiate(entry);
                if (firstItem == null)
                    firstItem = item;
                if (!selected)
                {
                    string name = (object)entry.Image == null ? null : entry.Image.ResourcesName;
                    bool chooseFirst = string.IsNullOrEmpty(originalImageName) && !IsImageImported;
                    if (chooseFirst || name == originalImageName)
                    {
                        item.Select(true);
                        selected = true;
                    }
                }
            }
            if (IsImageImported && importItem != null)
                importItem.Select(true);
            if (thumbnailGrid != null)
                thumbnailGrid.Reposition();
        }

        // ---- Choosing a picture --------------------------------------------------------------

        public virtual void OnSelected(string imageName)
        {
            selectedImageName = imageName;
            importRefused = false;
            DestroyTexture();
            if (imageName != null)
                ShowBuiltInImage(imageName);
            else if (!skipNextSelection)
                ImportFromDevice();
            if (skipNextSelection)
                skipNextSelection = false;
            else
                SoundCues.Click();
        }

        void ShowBuiltInImage(string imageName)
        {
            ImportedImagePath = string.Empty;
            if (imageDrag != null)
                imageDrag.enabled = false;
            if (imageView != null)
                imageView.transform.localPosition = BuiltInImagePosition;
            ChangeZoomFactor(1f);
            ChangeRotation(0f);
            FrameManager.LoadTextureFromPackage(imageName, texture =>
            {
                if (imageView == null || texture == null)
                    return;
                imageView.mainTexture = texture;
                ResizeRawImage(texture.width, texture.height);
                imageView.transform.localRotation = Quaternion.identity;
            });
        }

        // A shared built-in picture is only let go; the placeholder and photo stay owned.
        public void DestroyTexture()
        {
            Resources.UnloadUnusedAssets();
            if (imageView != null)
                imageView.mainTexture = null;
        }

        public void ImportFromDevice()
        {
            if (!NativeInteractionManager.IsInstantiated)
                return;
            StopListening();
            NativeInteractionManager.Instance.ImagePicked += ImportCallback;
            listening = true;
            NativeInteractionManager.Instance.ShowImagePicker();
        }

        void StopListening()
        {
            if (listening && NativeInteractionManager.IsInstantiated)
                NativeInteractionManager.Instance.ImagePicked -= ImportCallback;
            listening = false;
        }

        public void ImportCallback(string path)
        {
            StopListening();
            if (string.IsNullOrEmpty(path))
            {
                if (firstItem != null)
                    firstItem.Select(true);
                return;
            }
            if (imageDrag != null)
                imageDrag.enabled = true;
            ImportedImagePath = path;
            ChangeZoomFactor(1f);
            ChangeRotation(0f);
            selectedImageName = string.Empty;
            StartCoroutine(LoadImage(path));
        }

        // A photo that is missing, cut short or neither a JPEG nor a PNG leaves its error in loadError and the
        // placeholder in the view (done renders what the view shows); the request and its bytes
        // are let go at once, the photo being large.
        public IEnumerator LoadImage(string path)
        {
            string url = LocalFileUrl(path);
            EditLog.Log.DebugFormat(EditTexts.PhotoLoading, url);
            using (WWW request = new WWW(url))
            {
                yield return request;
                loadError = request.error;
                if (string.IsNullOrEmpty(loadError) && !ShowPhoto(request.bytes))
                    loadError = string.Format(EditTexts.PhotoNotAPicture, path);
            }
            if (string.IsNullOrEmpty(loadError))
                yield break;
            EditLog.Log.WarnFormat(EditTexts.PhotoNotLoaded, url, loadError);
            ShowPlaceholder();
            RefuseImport();
        }

        // A photo that cannot be read is no photo: the import is dropped and nothing is chosen,
        // so done never makes a frame of the placeholder, and the child is told why their photo
        // did not come.
        void RefuseImport()
        {
            ImportedImagePath = string.Empty;
            selectedImageName = string.Empty;
            importRefused = true;
            if (imageDrag != null)
                imageDrag.enabled = false;
            ShowPhotoUnreadable();
        }

        static void ShowPhotoUnreadable()
        {
            if (PopupManager.IsInstantiated)
                PopupManager.Instance.ShowPopup(StandardPopups.PhotoUnreadable());
        }

        // A refused photo leaves nothing chosen until another picture is: done then only says
        // so again.
        protected bool RefusesDone()
        {
            if (!importRefused || IsImageImported || !string.IsNullOrEmpty(selectedImageName))
                return false;
            EditLog.Log.Warn(EditTexts.NothingChosen);
            ShowPhotoUnreadable();
            return true;
        }

        // A refused picture leaves the texture in the decoder's error state: a new placeholder
        // takes its place.
        void ShowPlaceholder()
        {
            Object.DestroyImmediate(originalTexture);
            originalTexture = null;
            InitializeImage();
        }

        // The decoder answers some damaged files with its own small picture: a photo counts as
        // read only at the size its own header states (a JPEG's frame header, a PNG's IHDR).
        // Orientation is EXIF's, which only JPEG photos carry here; a PNG stands as stored.
        bool ShowPhoto(byte[] bytes)
        {
            int width, height;
            JpegInfo info = null;
            if (IsPng(bytes))
            {
                if (!ReadPngSize(bytes, out width, out height))
                    return false;
            }
            else
            {
                info = ExifReader.ReadJpeg(bytes, string.Empty);
                if (!info.IsValid || info.Width <= 0)
                    return false;
                width = info.Width;
                height = info.Height;
            }
            if (!originalTexture.LoadImage(bytes) || originalTexture.width != width || originalTexture.height != height)
                return false;
            if (imageView == null)
                return true;
            imageView.mainTexture = originalTexture;
            ResizeRawImage(originalTexture.width, originalTexture.height);
            imageView.transform.localRotation = info != null ? ImageUtil.GetImageRotation(info) : Quaternion.identity;
            if (!IsImageImported)
                return true;
            ChangeZoomFactor(zoomFactor);
            ChangeRotation(rotationAngle);
            imageView.transform.localPosition = imagePosition;
            return true;
        }

        static readonly byte[] PngSignature = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A };

        public static bool IsPng(byte[] bytes)
        {
            if (bytes == null || bytes.Length < PngSignature.Length)
                return false;
            for (int i = 0; i < PngSignature.Length; i++)
                if (bytes[i] != PngSignature[i])
                    return false;
            return true;
        }

        // The size the IHDR chunk states, which every PNG starts with; false when it is missing
        // or states no picture.
        public static bool ReadPngSize(byte[] bytes, out int width, out int height)
        {
            width = height = 0;
            if (!IsPng(bytes) || bytes.Length < 24 || bytes[12] != (byte)'I' || bytes[13] != (byte)'H' || bytes[14] != (byte)'D' || bytes[15] != (byte)'R')
                return false;
            long w = ((long)bytes[16] << 24) | ((long)bytes[17] << 16) | ((long)bytes[18] << 8) | bytes[19];
            long h = ((long)bytes[20] << 24) | ((long)bytes[21] << 16) | ((long)bytes[22] << 8) | bytes[23];
            if (w <= 0 || h <= 0 || w > int.MaxValue || h > int.MaxValue)
                return false;
            width = (int)w;
            height = (int)h;
            return true;
        }

        // ---- Sizing and gestures -------------------------------------------------------------

        public void ResizeRawImage(float width, float height)
        {
            if (imageView == null || width <= 0 || height <= 0)
                return;
            float scale = Mathf.Max(ViewWidth / width, ViewHeight / height);
            imageView.SetDimensions(Mathf.RoundToInt(width * scale), Mathf.RoundToInt(height * scale));
            baseImageSize = new Vector2(imageView.width, imageView.height);
        }

        // Zooming out keeps the photo inside its bounds.
        public void ChangeZoomFactor(float zoom)
        {
            float previous = zoomFactor;
            zoomFactor = Mathf.Clamp(zoom, MinZoom, MaxZoom);
            if (imageView != null && baseImageSize != Vector2.zero)
                imageView.SetDimensions(Mathf.RoundToInt(zoomFactor * baseImageSize.x), Mathf.RoundToInt(baseImageSize.y * zoomFactor));
            if (zoomFactor < previous && imageDrag != null)
                imageDrag.RefreshConstraint(true);
        }

        public void ChangeRotation(float angle)
        {
            rotationAngle = angle;
            if (imageParent == null)
                return;
            Vector3 euler = imageParent.localEulerAngles;
            imageParent.localRotation = Quaternion.Euler(euler.x, euler.y, angle);
        }

        bool TakesGestures { get { return IsImageImported && !isDragging; } }

        public void OnPinch(PinchGesture gesture)
        {
            if (!TakesGestures)
                return;
            if (imageDrag != null)
                imageDrag.enabled = false;
            ChangeZoomFactor(zoomFactor + gesture.Delta / PinchPixelsPerZoom);
            EndGesture(gesture, "pinch");
        }

        public void OnTwist(TwistGesture gesture)
        {
            if (!TakesGestures)
                return;
            if (imageDrag != null)
                imageDrag.enabled = false;
            ChangeRotation(rotationAngle + gesture.DeltaRotation);
            EndGesture(gesture, "twist");
        }

        void EndGesture(Gesture gesture, string name)
        {
            if (gesture.State != GestureRecognitionState.Ended && gesture.State != GestureRecognitionState.Failed)
                return;
            EditLog.Log.DebugFormat(EditTexts.GestureEnded, name);
            if (imageDrag != null)
                imageDrag.enabled = true;
        }

        // The drag moves the view outside the twisted parent, so it follows the finger. The
        // screen's other draggable objects rest until the picture is dropped.
        public void OnDragStarted()
        {
            isDragging = true;
            if (imageView != null && imageParent != null)
                imageView.transform.parent = imageParent.parent;
            DisableDraggableObjects();
        }

        public void OnDragStopped()
        {
            if (imageView != null && imageParent != null)
            {
                imageView.transform.parent = imageParent;
                imagePosition = imageView.transform.localPosition;
            }
            isDragging = false;
            EnableDraggableObjects();
        }

        // ---- Done ----------------------------------------------------------------------------

        public void OnDoneClicked()
        {
            if (doneAccepted)
                return;
            SoundCues.Done();
            DoneClickedInternal();
        }

        public virtual void DoneClickedInternal()
        {
            if (doneAccepted || RefusesDone())
                return;
            if (!DeviceManager.CheckFreeSpace())
                return;
            doneAccepted = true;
            if (MovieManager.Instance.IsInReplacing)
            {
                int id = FrameManager.Instance.SelectedFrameId;
                if (IsImageImported)
                    ReplaceWithImportedImage(id);
                else if (selectedImageName != originalImageName)
                    ReplaceWithBuiltInImage(id);
                else
                    FinalizeDoneClicked();
                return;
            }
            if (IsImageImported)
                CreateFromImportedImage();
            else
                CreateFromBuiltInImage();
        }

        // The replacement runs on the frame manager, which outlives this screen; the screen
        // finalizes and leaves when the new picture is in place. The rendered picture handed
        // over goes then: the frame's files are made from it and nothing keeps it. Back during
        // the replacement gives it up: once it has ended, the frame has its earlier picture
        // again and no pending one.
        protected void ReplaceOnFrameManager(int frameId, IEnumerator replacement, Texture2D handedOver = null)
        {
            isMakingFrame = true;
            FrameManager frames = FrameManager.Instance;
            frames.StartCoroutine(ReplaceThenFinalize(frames.KeepPicture(frameId), replacement, handedOver));
        }

        IEnumerator ReplaceThenFinalize(FrameManager.KeptPicture earlier, IEnumerator replacement, Texture2D handedOver)
        {
            yield return FrameManager.Instance.StartCoroutine(replacement);
            ReleaseRenderedPicture(handedOver);
            isMakingFrame = false;
            createdFrame = FrameManager.Instance.SelectedFrame;
            if (hasLeft)
            {
                EditLog.Log.Debug(EditTexts.ReplacementAfterLeaving);
                FrameManager.Instance.RestorePicture(earlier);
                yield break;
            }
            if (this != null)
                AfterReplacement();
        }

        // What must not cut into the frame's work (dropping a replacement's temporary picture,
        // changing the selected movie the frame's files are written under) waits for its end;
        // it runs at once when nothing is being made. The work is watched, not waited on: its
        // routine already has its one waiter.
        protected void AfterFrameWork(System.Action action)
        {
            if (!isMakingFrame)
            {
                action();
                return;
            }
            MovieManager.Instance.StartCoroutine(RunAfterFrameWork(action));
        }

        IEnumerator RunAfterFrameWork(System.Action action)
        {
            while (isMakingFrame)
                yield return null;
            action();
        }

        // A frame made for a screen the child has left is kept in the movie, but leads nowhere.
        protected bool MovesOn()
        {
            if (createdFrame == null)
                return false;
            if (!hasLeft)
                return true;
            EditLog.Log.Debug(EditTexts.FrameAfterLeaving);
            return false;
        }

        // The manager that writes the frame's files reads the rendered picture until its work
        // ends, even when this screen is gone by then; the picture goes once the work is over.
        static IEnumerator ReleaseAfter(Coroutine work, Texture2D handedOver)
        {
            yield return work;
            ReleaseRenderedPicture(handedOver);
        }

        static void ReleaseRenderedPicture(Texture2D picture)
        {
            if (picture != null)
                Object.Destroy(picture);
        }

        protected virtual void AfterReplacement() { FinalizeDoneClicked(); }

        // Without a rendered picture there is nothing to put in the frame's place: the frame
        // keeps its picture, and the child is told as when a new frame cannot be made.
        public virtual void ReplaceWithImportedImage(int frameId)
        {
            ProcessFinalImage();
            if (finalTexture == null)
            {
                FrameNotMade();
                return;
            }
            ReplaceOnFrameManager(frameId, FrameManager.Instance.ReplaceFrame(frameId, finalTexture), finalTexture);
        }

        public virtual void ReplaceWithBuiltInImage(int frameId)
        {
            ReplaceOnFrameManager(frameId, FrameManager.Instance.ReplaceFrame(frameId, selectedImageName));
        }

        public virtual void CreateFromImportedImage()
        {
            ProcessFinalImage();
            MovieManager movies = MovieManager.Instance;
            isMakingFrame = true;
            Coroutine creation = movies.CreateFrame(movies.SelectedMovieId, finalTexture, CreateFromImportedImageCallback, isMoviePoster);
            movies.StartCoroutine(ReleaseAfter(creation, finalTexture));
        }

        public virtual void CreateFromImportedImageCallback(FrameSave frame)
        {
            isMakingFrame = false;
            createdFrame = frame;
            if (frame != null)
                FrameManager.Instance.MarkAsImported(frame.Id, true);
            else
                FrameNotMade();
        }

        public virtual void CreateFromBuiltInImage()
        {
            isMakingFrame = true;
            MovieManager.Instance.CreateFrame(MovieManager.Instance.SelectedMovieId, selectedImageName, CreateFromBuiltInImageCallback, isMoviePoster, null);
        }

        public virtual void CreateFromBuiltInImageCallback(FrameSave frame)
        {
            isMakingFrame = false;
            createdFrame = frame;
            if (frame == null)
                FrameNotMade();
        }

        // Nothing was made, so nothing is left behind: the screen stays as it was, done can be
        // tried again, and the child is told the picture was not stored.
        protected void FrameNotMade()
        {
            EditLog.Log.Warn(EditTexts.FrameNotMade);
            isMakingFrame = false;
            doneAccepted = false;
            DoneAvailableAgain();
            if (PopupManager.IsInstantiated)
                PopupManager.Instance.ShowPopup(StandardPopups.SaveFailed());
        }

        protected virtual void DoneAvailableAgain() { }

        public virtual void FinalizeDoneClicked()
        {
            FinalizeImage();
            SaveAndLeave();
        }

        public virtual void FinalizeImage() { ClearStaticData(); }

        public abstract EScreen GetScreenToLoad();

        // The next screen is chosen before the save, which clears the replacement mark it reads.
        public void SaveAndLeave()
        {
            EScreen next = GetScreenToLoad();
            SaveProject();
            ScreenManager.Instance.ChangeScreen(next.ToRData());
            MovieManager.Instance.IsInReplacing = false;
        }

        // Each done renders a picture of its own: an earlier one belongs to the work it was
        // handed to.
        public void ProcessFinalImage()
        {
            finalTexture = null;
            if (renderCamera == null || renderTexture == null)
                return;
            RenderTexture previous = RenderTexture.active;
            RenderTexture target = renderCamera.targetTexture;
            renderCamera.targetTexture = renderTexture;
            RenderTexture.active = renderTexture;
            renderCamera.Render();
            finalTexture = new Texture2D(renderTexture.width, renderTexture.height, TextureFormat.RGB24, false);
            finalTexture.ReadPixels(new Rect(0, 0, renderTexture.width, renderTexture.height), 0, 0);
            finalTexture.Apply();
            renderCamera.targetTexture = target;
            RenderTexture.active = previous;
        }

        // The draggable objects beside the picture, held back while the picture is dragged.
        // The picture's own drag item is the one dragging: a disabled drag item drops the
        // finger's moves and its end, so it is left alone, and the base has nothing else.
        public virtual void DisableDraggableObjects()
        {
        }

        public virtual void EnableDraggableObjects()
        {
        }

        public override void OnBackClicked()
        {
            MovieManager.Instance.IsInReplacing = false;
            ClearStaticData();
            base.OnBackClicked();
        }

        public override void OnSilentBackClicked()
        {
            hasLeft = true;
            base.OnSilentBackClicked();
        }

        public virtual void ClearStaticData()
        {
            ImportedImagePath = string.Empty;
            zoomFactor = 1f;
            rotationAngle = 0f;
            imagePosition = Vector3.zero;
        }
    }
}
