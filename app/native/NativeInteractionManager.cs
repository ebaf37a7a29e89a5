using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using TolvarEngine;

namespace AppNative
{
    // The app's end of the native interaction library: requests go to its C entry points, and
    // its answers come back as messages to this component's object, which must be named
    // "NativeInteractionManager". Answers become the ImagePicked and MovieAddedToGallery events
    // and result requests (ResultPopupRequested), one per outcome the user is told about.
    // Main thread: the shell delivers the messages there.
    public class NativeInteractionManager : MonoSingleton<NativeInteractionManager>
    {
        public const string ObjectName = "NativeInteractionManager";
        // What a prefab's instance carries in its name and the native side never addresses.
        public const string CloneSuffix = "(Clone)";

        const string AlbumPrefix = "AddMovieToCameraRollCompleted: ";
        const string PdfPrefix = "PDFExportCompleted: ";
        const string PickerPrefix = "ImagePickerCompleted: [";
        const string PickerSuffix = "]";

        static Dictionary<string, int> albumWords;
        static Dictionary<string, int> pdfWords;
        static DefaultLogWrapper log;

        // The picked picture's path; empty or null when nothing was picked.
        public event Action<string> ImagePicked;
        public event Action MovieAddedToGallery;

        // Each outcome the user is shown a popup for. The popups themselves belong to the app's
        // UI kit, which listens here.
        public static event Action<EInteractionResult> ResultPopupRequested;

        static DefaultLogWrapper Log
        {
            get { return log ?? (log = Debug.GetInternalLogger(typeof(NativeInteractionManager).Assembly, Debug.GenerateLoggerName(typeof(NativeInteractionManager), string.Empty))); }
        }

        protected override void Init() { gameObject.name = gameObject.name.Replace(CloneSuffix, string.Empty); }

        // ---- Requests ------------------------------------------------------------------------

        // The movie's exported file to the photo album.
        public static void ShowMovieInteraction(int movieId, float x, float y) { ShowMovieInteractionMenu(AppMovie.MovieManager.GetMovieFullPath(movieId), x, y); }

        public static void ShowMovieInteractionMenu(string path, float x, float y) { NativeShowMovieInteractionMenu(path, x, y); }

        public static void ShowPDFInteractionMenu(string path, float x, float y) { NativeShowPDFInteractionMenu(path, x, y); }

        public static void ShowPDFInteraction(string path, float x, float y) { ShowPDFInteractionMenu(path, x, y); }

        public static void ShowImageImportMenu() { NativeShowImageImportMenu(); }

        public static bool HasPhotoLibaryPermission() { return NativeHasPhotoLibaryPermission(); }

        public static bool IsWifiEnabled() { return NativeIsWifiEnabled(); }

        public static bool HasWifi() { return IsWifiEnabled(); }

        // Opens the address when the system can; true only when it was opened.
        public static bool CanOpenUrl(string url) { return NativeCanOpenUrl(url); }

        public static bool OpenUrl(string url) { return CanOpenUrl(url); }

        public static bool IsSafariEnabled(string url) { return CanOpenUrl(url); }

        public static bool IsActivityCompleted() { return NativeIsActivityCompleted(); }

        public static bool IsSaveOnDeviceCompleted() { return IsActivityCompleted(); }

        public static void ResetIsActivityCompleted() { NativeResetIsActivityCompleted(); }

        public static void ResetSaveOnDeviceCompleted() { ResetIsActivityCompleted(); }

        public static void SetAudioCategory() { NativeSetAudioCategory(); }

        public static void SetDeviceAudioCategory() { SetAudioCategory(); }

        public static bool CameraIsOk() { return false; }

        public static bool AllowAutorotation() { return false; }

        public static void CheckAutorotateSupport() { }

        public static void SetupScreen() { }

        // The picker when the library may be used; otherwise the permission popup, whose
        // dismissal answers ImagePicked with null.
        public void ShowImagePicker()
        {
            Log.Debug("ShowImagePicker");
            ShowImageImportMenu();
            if (HasPhotoLibaryPermission())
                return;
            RequestPopup(EInteractionResult.PhotoLibraryPermissionMissing);
        }

        // ---- Messages from the native side ---------------------------------------------------

        public void AddMovieToCameraRollCompleted(string result)
        {
            Log.Debug(AlbumPrefix + result);
            int outcome;
            if (result == null || !AlbumWords.TryGetValue(result, out outcome))
                return;
            if (outcome == 0)
            {
                if (MovieAddedToGallery != null)
                    MovieAddedToGallery();
                return;
            }
            RequestPopup(outcome == 1 ? EInteractionResult.AlbumSaveFailed : EInteractionResult.AlbumCannotSave);
        }

        public void PDFExportCompleted(string result)
        {
            Log.Debug(PdfPrefix + result);
            int outcome;
            if (result == null || !PdfWords.TryGetValue(result, out outcome))
                return;
            RequestPopup(outcome == 0 ? EInteractionResult.PdfExportSucceeded : EInteractionResult.PdfExportFailed);
        }

        // Handlers receive the path without its one leading slash.
        public void ImagePickerCompleted(string path)
        {
            Log.Debug(PickerPrefix + path + PickerSuffix);
            if (!string.IsNullOrEmpty(path))
            {
                Log.Debug("ImagePickerCompleted: first character " + path[0]);
                if (path[0] == '/')
                {
                    Log.Debug("ImagePickerCompleted: removing the leading slash");
                    path = path.Substring(1);
                }
            }
            if (ImagePicked != null)
                ImagePicked(path);
        }

        // Nothing sends it.
        public void AddFileToGalleryCompleted(string result) { }

        static Dictionary<string, int> AlbumWords
        {
            get
            {
                if (albumWords == null)
                    albumWords = new Dictionary<string, int> { { "success", 0 }, { "failure", 1 }, { "can't save", 2 } };
                return albumWords;
            }
        }

        static Dictionary<string, int> PdfWords
        {
            get
            {
                if (pdfWords == null)
                    pdfWords = new Dictionary<string, int> { { "success", 0 }, { "failure", 1 } };
                return pdfWords;
            }
        }

        static void RequestPopup(EInteractionResult result)
        {
            Log.Debug("result popup " + result);
            if (ResultPopupRequested != null)
                ResultPopupRequested(result);
        }

        // ---- The library's entry points --------------------------------------------------------

        [DllImport("__Internal", EntryPoint = "ShowMovieInteractionMenu")]
        static extern void NativeShowMovieInteractionMenu([MarshalAs(UnmanagedType.LPUTF8Str)] string path, float x, float y);

        [DllImport("__Internal", EntryPoint = "ShowPDFInteractionMenu")]
        static extern void NativeShowPDFInteractionMenu([MarshalAs(UnmanagedType.LPUTF8Str)] string path, float x, float y);

        [DllImport("__Internal", EntryPoint = "ShowImageImportMenu")]
        static extern void NativeShowImageImportMenu();

        [DllImport("__Internal", EntryPoint = "HasPhotoLibaryPermission")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool NativeHasPhotoLibaryPermission();

        [DllImport("__Internal", EntryPoint = "IsWifiEnabled")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool NativeIsWifiEnabled();

        [DllImport("__Internal", EntryPoint = "CanOpenUrl")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool NativeCanOpenUrl([MarshalAs(UnmanagedType.LPUTF8Str)] string url);

        [DllImport("__Internal", EntryPoint = "IsActivityCompleted")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool NativeIsActivityCompleted();

        [DllImport("__Internal", EntryPoint = "ResetIsActivityCompleted")]
        static extern void NativeResetIsActivityCompleted();

        [DllImport("__Internal", EntryPoint = "SetAudioCategory")]
        static extern void NativeSetAudioCategory();
    }
}
