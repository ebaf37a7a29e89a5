using System;
using System.IO;
using System.Threading;
using Mono.Unix.Native;

namespace TolvarTools
{
    // Replaces a file's whole content so that a crash, a kill or a full disk at any moment
    // leaves either the old content or the new one at the path, never a mix. The bytes go to
    // "<path>.tmp", are flushed to the disk, and are renamed over the path (rename(2) is one
    // step); a failed write removes the temporary file and leaves the path as it was. The folder
    // is synced after the rename: until the folder's entry is on the disk a power cut can undo
    // the rename, and a save the caller was told is complete would come back as the previous one.
    // A failed folder sync is not reported: the file is whole either way.
    // Thread-safety: callers must not write the same path from two threads at once.
    public static class SafeFile
    {
        public const string TempSuffix = ".tmp";

        // Folders synced so far (for tests: a rename is durable only once its folder is).
        static long syncedFolders;
        internal static long SyncedFolders { get { return Interlocked.Read(ref syncedFolders); } }

        // previousCopy: when given and a file already exists at path, that file (the content
        // being replaced) becomes previousCopy, also in one rename, once the new content is on
        // the disk; a failed write leaves the previous copy untouched too.
        public static void WriteAllBytes(string path, byte[] bytes, string previousCopy)
        {
            WriteAllBytes(path, bytes, bytes == null ? 0 : bytes.Length, previousCopy);
        }

        // The first count bytes of a buffer (a reused one may be longer than its content).
        public static void WriteAllBytes(string path, byte[] bytes, int count, string previousCopy)
        {
            if (path == null)
                throw new ArgumentNullException("path");
            if (bytes == null)
                throw new ArgumentNullException("bytes");
            if (count < 0 || count > bytes.Length)
                throw new ArgumentOutOfRangeException("count");
            string temp = path + TempSuffix;
            try
            {
                using (FileStream stream = new FileStream(temp, FileMode.Create, FileAccess.Write, FileShare.None))
                {
                    stream.Write(bytes, 0, count);
                    stream.Flush(true);
                }
            }
            catch
            {
                TryDelete(temp);
                throw;
            }
            try
            {
                if (previousCopy != null)
                    KeepPreviousCopy(path, previousCopy);
                Rename(temp, path);
            }
            catch
            {
                TryDelete(temp);
                throw;
            }
            string folder = FolderOf(path);
            SyncFolder(folder);
            if (previousCopy != null && FolderOf(previousCopy) != folder)
                SyncFolder(FolderOf(previousCopy));
        }

        // A second name for the current file, renamed over the copy: no byte is copied, and the
        // rename of the new content later leaves the old inode to the copy alone. File systems
        // without hard links get a flushed copy instead.
        // The common case (a file to keep, no temporary copy left by a crash) is one link; when
        // it fails nothing has changed, and the careful way follows: no file, nothing to keep;
        // else a stale temporary copy deleted and the link again, or the copy.
        static void KeepPreviousCopy(string path, string previousCopy)
        {
            string temp = previousCopy + TempSuffix;
            if (Syscall.link(path, temp) != 0)
            {
                if (!System.IO.File.Exists(path))
                    return;
                TryDelete(temp);
                if (Syscall.link(path, temp) != 0)
                {
                    using (FileStream source = System.IO.File.OpenRead(path))
                    using (FileStream copy = new FileStream(temp, FileMode.Create, FileAccess.Write, FileShare.None))
                    {
                        source.CopyTo(copy);
                        copy.Flush(true);
                    }
                }
            }
            try
            {
                Rename(temp, previousCopy);
            }
            catch
            {
                TryDelete(temp);
                throw;
            }
        }

        // Moves a file aside under another name, replacing what lies there (one rename).
        public static void MoveAside(string path, string asidePath)
        {
            Rename(path, asidePath);
            SyncFolder(FolderOf(asidePath));
        }

        static string FolderOf(string path)
        {
            return Path.GetDirectoryName(Path.GetFullPath(path));
        }

        // Puts the folder's entries (the renames in it) on the disk; false when it cannot.
        static bool SyncFolder(string folder)
        {
            int fd = Syscall.open(folder, OpenFlags.O_RDONLY | OpenFlags.O_DIRECTORY | OpenFlags.O_CLOEXEC);
            if (fd < 0)
                return false;
            bool synced = Syscall.fsync(fd) == 0;
            Syscall.close(fd);
            if (synced)
                Interlocked.Increment(ref syncedFolders);
            return synced;
        }

        static void Rename(string source, string destination)
        {
            if (Syscall.rename(source, destination) != 0)
                throw new IOException(string.Format(TolvarToolsTexts.RenameFailed, source, destination, Stdlib.GetLastError()));
        }

        internal static void TryDelete(string path)
        {
            try
            {
                if (System.IO.File.Exists(path))
                    System.IO.File.Delete(path);
            }
            catch (IOException)
            {
            }
            catch (UnauthorizedAccessException)
            {
            }
        }
    }
}
