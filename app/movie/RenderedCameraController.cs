using System;
using System.Collections;
using System.Collections.Generic;
using AppNative;
using AppUI;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovie
{
    // The capture screen's live camera: the back camera as a 1280 x 720 texture in the camera
    // view, kept upright and unmirrored, the onion skin over it, and the snapshot that renders the
    // view, reads it back and hands it to the managers. Owns the camera and snapshot textures and
    // the onion-skin picture it loaded. Main thread.
    public class RenderedCameraController : RezuZarozuzer
    {
        public const int SnapshotWidth = 1280;
        public const int SnapshotHeight = 720;
        // A camera texture reports 16 x 16 until its first picture.
        const int UnreadyWidth = 16;
        const int WaitsBeforeReopen = 9;
        public const int NoDevice = -1;

        public event Action<bool> SnapshotTaken;

        public Camera renderCamera;
        public RenderTexture renderTexture;
        public UITexture cameraView;
        public UITexture onionSkinView;

        Quaternion initialViewRotation;
        WebCamTexture cameraTexture;
        Texture2D snapshotTexture;
        Texture2D loadedOnionSkin;
        bool isOnionSkinReady;
        bool isCameraReady;
        bool isOnionSkinActive;
        bool isSnapshotPending;
        // The managers are storing the last snapshot, reading snapshotTexture until they end.
        bool managersAtWork;
        // The screen was left while a replacing snapshot was stored: the replacement is given
        // up once it has ended.
        bool replacementGivenUp;
        bool noCameraLogged;

        public bool IsCameraReady { get { return isCameraReady; } }
        public bool IsOnionSkinReady { get { return isOnionSkinReady; } }
        public bool IsSnapshotPending { get { return isSnapshotPending; } }
        public bool IsStoring { get { return managersAtWork; } }

        // The child left the screen: a replacing snapshot still being stored leads nowhere, and
        // the frame keeps its earlier picture.
        public void GiveUpPendingReplacement() { replacementGivenUp = true; }
        public WebCamTexture CameraTexture { get { return cameraTexture; } }
        public Texture2D SnapshotTexture { get { return snapshotTexture; } }
        public int VideoRotationAngle { get { return cameraTexture == null ? 0 : cameraTexture.videoRotationAngle; } }
        public bool IsVerticallyMirrored { get { return cameraTexture != null && cameraTexture.videoVerticallyMirrored; } }

        public bool IsOnionSkinActive
        {
            get { return isOnionSkinActive; }
            set
            {
                isOnionSkinActive = value;
                if (isOnionSkinReady)
                    onionSkinView.gameObject.SetActive(value);
            }
        }

        void Start()
        {
            InstantiateTexture();
            StartCoroutine(Init());
        }

        // With no camera at all nothing is opened: the view stays empty, and the retries of
        // Init look again, in case one is plugged in.
        public void InstantiateTexture()
        {
            DestroyTexture();
            WebCamDevice[] devices = WebCamTexture.devices;
            int index = GetDeviceIndex(FrontFacing(devices));
            if (index == NoDevice)
            {
                if (!noCameraLogged)
                    MovieLog.Log.Warn(CaptureTexts.NoCamera);
                noCameraLogged = true;
                return;
            }
            cameraTexture = new WebCamTexture(devices[index].name, SnapshotWidth, SnapshotHeight);
            cameraView.mainTexture = cameraTexture;
            initialViewRotation = cameraView.transform.rotation;
            cameraTexture.Play();
            MovieLog.Log.DebugFormat(CaptureTexts.CameraOpened, devices[index].name);
        }

        static bool[] FrontFacing(WebCamDevice[] devices)
        {
            bool[] front = new bool[devices.Length];
            for (int i = 0; i < devices.Length; ++i)
                front[i] = devices[i].isFrontFacing;
            return front;
        }

        // The first camera not facing the user; 0 when all do; NoDevice without any camera.
        public static int GetDeviceIndex(bool[] frontFacing)
        {
            if (frontFacing.Length == 0)
                return NoDevice;
            for (int i = 0; i < frontFacing.Length; ++i)
            {
                if (!frontFacing[i])
                    return i;
            }
            return 0;
        }

        public static int GetDeviceIndex() { return GetDeviceIndex(FrontFacing(WebCamTexture.devices)); }

        // The smallest whole size of the picture's aspect ratio that covers the snapshot.
        public static Vector2 CoverSize(int width, int height)
        {
            Vector2 size = ImageUtil.ResizeRawImage(width, height, SnapshotWidth, SnapshotHeight);
            return new Vector2(Mathf.Round(size.x), Mathf.Round(size.y));
        }

        IEnumerator Init()
        {
            int waits = 0;
            while (true)
            {
                if (cameraTexture != null && cameraTexture.width > UnreadyWidth)
                {
                    isCameraReady = true;
                    MovieLog.Log.DebugFormat(CaptureTexts.CameraReady, waits, cameraTexture.width, cameraTexture.height);
                    Vector2 size = CoverSize(cameraTexture.width, cameraTexture.height);
                    cameraView.width = (int)size.x;
                    cameraView.height = (int)size.y;
                    snapshotTexture = new Texture2D(SnapshotWidth, SnapshotHeight, TextureFormat.RGB24, false);
                    onionSkinView.gameObject.SetActive(false);
                    yield return StartCoroutine(InitOnionSkinTexture());
                    yield break;
                }
                int count = waits++;
                if (count < WaitsBeforeReopen)
                {
                    if (cameraTexture != null)
                        MovieLog.Log.DebugFormat(CaptureTexts.CameraWaiting, cameraTexture.isPlaying, cameraTexture.didUpdateThisFrame);
                }
                else
                {
                    if (cameraTexture != null)
                        MovieLog.Log.Debug(CaptureTexts.CameraRestarted);
                    waits = 0;
                    InstantiateTexture();
                }
                yield return null;
            }
        }

        // The nearest earlier frame shot with the camera becomes the onion skin; a picture that
        // cannot be read (the frame manager's placeholder) is not shown.
        IEnumerator InitOnionSkinTexture()
        {
            FrameSave frame = OnionSkinFrame(MovieManager.Instance.SelectedMovie, FrameManager.Instance.SelectedFrameId);
            if (frame == null)
                yield break;
            Texture2D loaded = null;
            yield return StartCoroutine(FrameManager.Instance.LoadFrameTexture(frame, texture => loaded = texture, false));
            // A snapshot taken meanwhile is the newer picture.
            if (loaded == null || isOnionSkinReady)
            {
                DestroyLoaded(loaded);
                yield break;
            }
            if (loaded.width == FrameManager.PlaceholderSize && loaded.height == FrameManager.PlaceholderSize)
            {
                MovieLog.Log.WarnFormat(CaptureTexts.OnionSkinNotShown, frame.Id);
                Object.Destroy(loaded);
                yield break;
            }
            loadedOnionSkin = loaded;
            ShowOnionSkin(loaded);
        }

        static void DestroyLoaded(Texture2D texture)
        {
            if (texture != null)
                Object.Destroy(texture);
        }

        public static FrameSave OnionSkinFrame(MovieSave movie, int selectedFrameId)
        {
            List<int> ids = movie == null ? null : movie.FrameIdList;
            if (ids == null || ids.Count < 2)
                return null;
            int position = ids.IndexOf(selectedFrameId);
            for (int k = position - 1; k >= 0; --k)
            {
                FrameSave frame = FrameManager.Instance.LoadFrameById(ids[k]);
                if (frame != null && frame.IsLocalImage && !frame.IsImported)
                    return frame;
            }
            return null;
        }

        void ShowOnionSkin(Texture2D picture)
        {
            onionSkinView.mainTexture = picture;
            isOnionSkinReady = true;
            onionSkinView.gameObject.SetActive(isOnionSkinActive);
        }

        public float InitOpacity()
        {
            float opacity = Mathf.Clamp01(ProjectManager.Instance.GetOnionSkinOpacity());
            onionSkinView.alpha = opacity;
            return opacity;
        }

        public void OnOpacityChanged(float value)
        {
            value = Mathf.Clamp01(value);
            IsOnionSkinActive = value > 0f;
            ProjectManager.Instance.ChangeOpacityConfig(value);
            onionSkinView.alpha = value;
        }

        // One snapshot at a time: the one snapshot texture is what the managers are writing from
        // until SnapshotTaken, so a second shot before then is refused.
        public void TakeSnapshot()
        {
            SoundCues.Play(CaptureTexts.ShutterSound);
            if (snapshotTexture == null)
                return;
            if (isSnapshotPending)
            {
                MovieLog.Log.Debug(CaptureTexts.SnapshotPending);
                return;
            }
            if (!DeviceManager.CheckFreeSpace())
            {
                RaiseSnapshotTaken(false);
                return;
            }
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = renderTexture;
            renderCamera.Render();
            snapshotTexture.ReadPixels(new Rect(0, 0, renderTexture.width, renderTexture.height), 0, 0);
            snapshotTexture.Apply();
            RenderTexture.active = previous;
            isSnapshotPending = true;
            StartCoroutine(PostSnapshotProcess());
        }

        IEnumerator PostSnapshotProcess()
        {
            yield return null;
            if (loadedOnionSkin != null)
            {
                Object.Destroy(loadedOnionSkin);
                loadedOnionSkin = null;
            }
            ShowOnionSkin(snapshotTexture);
            MovieManager movies = MovieManager.Instance;
            // The work runs on the managers, which outlive the screen: a back pressed meanwhile
            // does not cut a frame's files short.
            if (movies.IsInReplacing)
            {
                FrameManager frames = FrameManager.Instance;
                managersAtWork = true;
                frames.StartCoroutine(ReplaceOnManager(frames, frames.SelectedFrameId, snapshotTexture));
                while (managersAtWork)
                    yield return null;
                // The hint to shoot goes with the first picture stored; a replacement given up
                // stored none.
                if (!replacementGivenUp && movies.SelectedMovie != null)
                    movies.SelectedMovie.IsShootTextVisible = false;
                RaiseSnapshotTaken(true);
                yield break;
            }
            // A shot that made no frame ends as failed, so that the next shot is taken.
            managersAtWork = true;
            movies.CreateFrame(movies.SelectedMovieId, snapshotTexture, frame =>
            {
                managersAtWork = false;
                if (frame == null)
                {
                    RaiseSnapshotTaken(false);
                    return;
                }
                movies.SelectedMovie.IsShootTextVisible = false;
                movies.SaveFrameList(movies.SelectedMovie);
                RaiseSnapshotTaken(true);
            }, false);
        }

        IEnumerator ReplaceOnManager(FrameManager frames, int frameId, Texture2D picture)
        {
            FrameManager.KeptPicture earlier = frames.KeepPicture(frameId);
            yield return frames.StartCoroutine(frames.ReplaceFrame(frameId, picture));
            if (replacementGivenUp)
            {
                MovieLog.Log.Debug(CaptureTexts.ReplacementGivenUp);
                frames.RestorePicture(earlier);
            }
            managersAtWork = false;
        }

        void RaiseSnapshotTaken(bool success)
        {
            isSnapshotPending = false;
            Action<bool> listeners = SnapshotTaken;
            if (listeners != null)
                listeners(success);
        }

        public void StopCamera()
        {
            if (cameraTexture != null)
                cameraTexture.Stop();
        }

        public void DestroyTexture()
        {
            if (cameraTexture == null)
                return;
            isCameraReady = false;
            if (cameraTexture.isPlaying)
                cameraTexture.Stop();
            Object.Destroy(cameraTexture);
            cameraTexture = null;
        }

        void Update()
        {
            if (!isCameraReady || cameraTexture == null || !cameraTexture.isPlaying)
                return;
            Transform view = cameraView.transform;
            view.rotation = ViewRotation(initialViewRotation, VideoRotationAngle);
            view.localScale = IsVerticallyMirrored ? new Vector3(1f, -1f, 1f) : Vector3.one;
        }

        IEnumerator DestroyAfterManagers(Texture2D texture)
        {
            while (managersAtWork)
                yield return null;
            Object.Destroy(texture);
        }

        // The angle is taken as the camera gives it, about the forward axis.
        public static Quaternion ViewRotation(Quaternion initial, int angle)
        {
            return initial * Quaternion.AngleAxis(angle, new Vector3(0f, 0f, 1f));
        }

        void OnDestroy()
        {
            replacementGivenUp = true;
            if (onionSkinView != null)
            {
                onionSkinView.mainTexture = null;
                Object.Destroy(onionSkinView);
            }
            if (loadedOnionSkin != null)
                Object.Destroy(loadedOnionSkin);
            loadedOnionSkin = null;
            if (snapshotTexture != null && managersAtWork && MovieManager.IsInstantiated)
                MovieManager.Instance.StartCoroutine(DestroyAfterManagers(snapshotTexture));
            else if (snapshotTexture != null)
                Object.Destroy(snapshotTexture);
            snapshotTexture = null;
            if (cameraView != null)
                cameraView.mainTexture = null;
            DestroyTexture();
        }
    }
}
