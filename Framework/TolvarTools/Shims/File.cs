using System;
using System.IO;
using Mono.Unix.Native;

namespace TolvarTools
{
    // The framework's file service. Paths are case-sensitive on this machine.
    public static class File
    {
        public static bool Exists(string path) { return System.IO.File.Exists(path); }

        // The minimum date-time for a missing file instead of an error.
        public static DateTime GetLastWriteTime(string path)
        {
            return System.IO.File.Exists(path) ? System.IO.File.GetLastWriteTime(path) : DateTime.MinValue;
        }

        public static DateTime GetLastWriteTimeUtc(string path)
        {
            return System.IO.File.Exists(path) ? System.IO.File.GetLastWriteTimeUtc(path) : DateTime.MinValue;
        }

        public static long GetLength(string path) { return new FileInfo(path).Length; }

        // Moves the file, replacing an existing destination in one step (a rename on Linux), so
        // a move that fails leaves the destination as it was. A rename cannot cross file
        // systems: then the source is copied beside the destination, flushed and renamed over
        // it, and deleted only after that; a failure before the rename leaves both as they were.
        public static void Move(string sourcePath, string destinationPath)
        {
            if (sourcePath == null)
                throw new ArgumentNullException("sourcePath");
            if (destinationPath == null)
                throw new ArgumentNullException("destinationPath");
            if (!string.Equals(sourcePath, destinationPath, StringComparison.Ordinal) && System.IO.File.Exists(destinationPath))
            {
                if (!System.IO.File.Exists(sourcePath))
                    throw new FileNotFoundException(sourcePath, sourcePath);
                if (OnOneFileSystem(sourcePath, destinationPath))
                    System.IO.File.Replace(sourcePath, destinationPath, null);
                else
                    CopyOver(sourcePath, destinationPath);
                return;
            }
            System.IO.File.Move(sourcePath, destinationPath);
        }

        // Whether the source and the destination's folder lie on one file system; true when it
        // cannot be told, and the rename decides.
        static bool OnOneFileSystem(string sourcePath, string destinationPath)
        {
            Stat source, folder;
            if (Syscall.stat(sourcePath, out source) != 0
                || Syscall.stat(Path.GetDirectoryName(Path.GetFullPath(destinationPath)), out folder) != 0)
                return true;
            return source.st_dev == folder.st_dev;
        }

        // The copy keeps the source's permissions and modification time, as a rename would.
        static void CopyOver(string sourcePath, string destinationPath)
        {
            string temp = destinationPath + "." + Guid.NewGuid().ToString("N") + SafeFile.TempSuffix;
            try
            {
                using (FileStream source = System.IO.File.OpenRead(sourcePath))
                using (FileStream copy = new FileStream(temp, FileMode.CreateNew, FileAccess.Write, FileShare.None))
                {
                    source.CopyTo(copy);
                    copy.Flush(true);
                }
                Stat status;
                if (Syscall.stat(sourcePath, out status) == 0)
                    Syscall.chmod(temp, status.st_mode & FilePermissions.ALLPERMS);
                System.IO.File.SetLastWriteTimeUtc(temp, System.IO.File.GetLastWriteTimeUtc(sourcePath));
                System.IO.File.Replace(temp, destinationPath, null);
            }
            catch
            {
                SafeFile.TryDelete(temp);
                throw;
            }
            System.IO.File.Delete(sourcePath);
        }

        public static void Delete(string path) { System.IO.File.Delete(path); }
        public static void Copy(string sourcePath, string destinationPath, bool overwrite) { System.IO.File.Copy(sourcePath, destinationPath, overwrite); }
        public static Stream OpenRead(string path) { return System.IO.File.OpenRead(path); }
        public static Stream Create(string path) { return System.IO.File.Create(path); }

        public static void CreateAndWriteAllBytes(string path, byte[] bytes)
        {
            using (Stream stream = System.IO.File.Create(path))
            using (BinaryWriter writer = new BinaryWriter(stream))
                writer.Write(bytes);
        }

        public static string GetFileName(string path, bool withExtension)
        {
            return withExtension ? Path.GetFileName(path) : Path.GetFileNameWithoutExtension(path);
        }
    }

    public static class Directory
    {
        public static string[] GetFiles(string path) { return System.IO.Directory.GetFiles(path); }
        public static string[] GetDirectories(string path) { return System.IO.Directory.GetDirectories(path); }
        public static bool Exists(string path) { return System.IO.Directory.Exists(path); }

        public static bool CreateDirectory(string path)
        {
            DirectoryInfo info = System.IO.Directory.CreateDirectory(path);
            return info != null && info.Exists;
        }

        public static void Delete(string path, bool recursive) { System.IO.Directory.Delete(path, recursive); }

        // The engine's data folder, not the process's working directory.
        public static string GetCurrentDirectory() { return ApplicationInfo.dataPath; }
    }

    public static class PathUtils
    {
        public static string GetFullPath(string path) { return Path.GetFullPath(path); }
    }

    public static class StreamUtils
    {
        public static void CloseStream(Stream stream) { stream.Close(); }
    }

    public static class TextWriterUtils
    {
        public static void CloseTextWriter(TextWriter writer) { writer.Close(); }
    }

    public static class MutexUtils
    {
        public static void CloseMutex(System.Threading.Mutex mutex) { mutex.Close(); }

        // Named mutexes that hold across processes (see InterProcessMutex).
        public static InterProcessMutex CreateInterProcessMutex(string name) { return new InterProcessMutex(name); }
        public static void CloseMutex(InterProcessMutex mutex) { mutex.Close(); }
    }

    public static class FilesUtils
    {
        // The root under which the logging framework resolves relative log-file paths.
        public static string GetRootFolder() { return ApplicationInfo.persistentDataPath; }
    }
}
