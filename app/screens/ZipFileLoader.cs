using System;
using System.Collections;
using System.IO;
using Directory = System.IO.Directory;
using File = System.IO.File;
using App;
using AppNative;
using TolvarTools;
using VuzerAroved;

namespace AppScreens
{
    // Copies a zip archive from the built-in resources into the data folder and unpacks it there,
    // one entry per displayed frame, each file marked as kept out of the cloud backup. onDone runs
    // once: false when every entry was unpacked, true when the extraction stopped (no free space,
    // a missing resource, a damaged or refused archive, a failed write), after the reason was
    // logged and the archive copy removed. Main thread.
    public class ZipFileLoader : RezuZarozuzer
    {
        public string resourceName;
        public string zipFileName;
        public Action<bool> onDone;
        // The folder unpacked into; the persistent data folder when empty.
        public string targetFolder;

        public string Folder { get { return string.IsNullOrEmpty(targetFolder) ? Application.persistentDataPath : targetFolder; } }

        public void LoadFile(string resource, Action<bool> callback)
        {
            resourceName = resource;
            zipFileName = resource + ScreensTexts.ZipExtension;
            onDone = callback;
            string zipPath = Folder + "/" + zipFileName;
            string error = CopyArchive(zipPath);
            if (error != null)
                Fail(zipPath, error);
            else
                StartCoroutine(UnzipFile(zipPath));
        }

        string CopyArchive(string zipPath)
        {
            if (!DeviceManager.CheckFreeSpace())
                return ScreensTexts.DemoNoSpace;
            TextAsset asset = Resources.Load(resourceName, typeof(TextAsset)) as TextAsset;
            if (asset == null)
                return string.Format(ScreensTexts.DemoResourceMissing, resourceName);
            try
            {
                Directory.CreateDirectory(Folder);
                File.WriteAllBytes(zipPath, asset.bytes);
            }
            catch (Exception e)
            {
                return e.Message;
            }
            return null;
        }

        public IEnumerator UnzipFile(string zipPath)
        {
            DemoArchive archive = null;
            string error = Run(() => archive = Open(zipPath));
            if (archive == null)
            {
                Fail(zipPath, error);
                yield break;
            }
            while (error == null && !archive.Done)
            {
                error = Run(() => MarkNoBackup(archive.ExtractNext()));
                if (error == null)
                    yield return null;
            }
            archive.Dispose();
            if (error != null)
                Fail(zipPath, error);
            else
                DeleteZipFile(zipPath);
        }

        DemoArchive Open(string zipPath)
        {
            DemoArchive archive = new DemoArchive(zipPath, Folder);
            long free = CurrentDevice.GetStorageFreeSpace();
            if (archive.DeclaredBytes + DeviceManager.RequiredFreeBytes > free)
            {
                archive.Dispose();
                throw new IOException(string.Format(ScreensTexts.DemoNoSpaceForEntries, archive.DeclaredBytes, free));
            }
            return archive;
        }

        static void MarkNoBackup(string written)
        {
            if (written != null)
                VuzerAroved.iOS.Device.SetNoBackupFlag(written);
        }

        // The reason an action failed, or null when it went through.
        static string Run(Action action)
        {
            try
            {
                action();
                return null;
            }
            catch (Exception e)
            {
                return e.Message;
            }
        }

        public void DeleteZipFile(string zipPath)
        {
            RemoveCopy(zipPath);
            FunctionUtil.SafeInvoke(onDone, false);
        }

        void Fail(string zipPath, string reason)
        {
            ScreensLog.Log.ErrorFormat(ScreensTexts.DemoExtractionFailed, reason);
            RemoveCopy(zipPath);
            FunctionUtil.SafeInvoke(onDone, true);
        }

        static void RemoveCopy(string zipPath)
        {
            string error = Run(() => { if (File.Exists(zipPath)) File.Delete(zipPath); });
            if (error != null)
                ScreensLog.Log.WarnFormat(ScreensTexts.DemoArchiveNotDeleted, zipPath, error);
        }
    }
}
