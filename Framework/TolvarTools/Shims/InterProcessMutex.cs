using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Security.Cryptography;
using System.Text;
using Mono.Unix.Native;

namespace TolvarTools
{
    // A mutex shared by processes. The runtime's named mutex is local to the process on Linux,
    // so this one is an exclusive flock(2) on a side file named after the mutex in the temporary
    // folder. flock belongs to the open file: two instances (in one process or in two) exclude
    // each other; one instance must not be waited on by two threads at once (its users hold their
    // own lock around it).
    public sealed class InterProcessMutex : IDisposable
    {
        // Mono.Posix has no flock; libc's is called directly. LOCK_EX 2, LOCK_UN 8.
        [DllImport("libc", SetLastError = true, EntryPoint = "flock")]
        static extern int SystemFlock(int descriptor, int operation);
        const int LockExclusive = 2;
        const int Unlock = 8;

        readonly string path;
        int descriptor = -1;
        bool owned;

        public InterProcessMutex(string name)
        {
            if (string.IsNullOrEmpty(name))
                throw new ArgumentException(TolvarToolsTexts.MutexNameMissing, "name");
            path = Path.Combine(Path.GetTempPath(), LockFileName(name));
            descriptor = Syscall.open(path, OpenFlags.O_CREAT | OpenFlags.O_RDWR | OpenFlags.O_CLOEXEC,
                                      FilePermissions.S_IRUSR | FilePermissions.S_IWUSR | FilePermissions.S_IRGRP | FilePermissions.S_IWGRP | FilePermissions.S_IROTH | FilePermissions.S_IWOTH);
            if (descriptor < 0)
                throw new IOException(string.Format(TolvarToolsTexts.MutexOpenFailed, path, Stdlib.GetLastError()));
        }

        public string LockFilePath { get { return path; } }

        // A file name holds at most 255 bytes. A longer mutex name (a log file's whole path,
        // say) keeps a readable head and adds the digest of the whole name, so that each name
        // still has a file of its own.
        const int MaxFileNameBytes = 255;
        const int HeadBytes = 128;

        internal static string LockFileName(string name)
        {
            string plain = name + TolvarToolsTexts.MutexFileSuffix;
            if (Encoding.UTF8.GetByteCount(plain) <= MaxFileNameBytes)
                return plain;
            StringBuilder head = new StringBuilder();
            int bytes = 0;
            for (int i = 0; i < name.Length; i++)
            {
                int length = char.IsHighSurrogate(name[i]) && i + 1 < name.Length ? 2 : 1;
                int size = Encoding.UTF8.GetByteCount(name.ToCharArray(i, length));
                if (bytes + size > HeadBytes)
                    break;
                head.Append(name, i, length);
                bytes += size;
                i += length - 1;
            }
            head.Replace('/', '_').Append('-');
            using (SHA256 sha = SHA256.Create())
            {
                foreach (byte b in sha.ComputeHash(Encoding.UTF8.GetBytes(name)))
                    head.Append(b.ToString("x2"));
            }
            return head.Append(TolvarToolsTexts.MutexFileSuffix).ToString();
        }

        // Waits without time-out; an interrupted wait is retried.
        public void WaitOne()
        {
            if (descriptor < 0)
                throw new ObjectDisposedException(path);
            int result;
            do
            {
                result = SystemFlock(descriptor, LockExclusive);
            } while (result < 0 && NativeConvert.ToErrno(Marshal.GetLastWin32Error()) == Errno.EINTR);
            if (result < 0)
                throw new IOException(string.Format(TolvarToolsTexts.MutexLockFailed, path, NativeConvert.ToErrno(Marshal.GetLastWin32Error())));
            owned = true;
        }

        public void ReleaseMutex()
        {
            if (descriptor < 0 || !owned)
                return;
            owned = false;
            SystemFlock(descriptor, Unlock);
        }

        public void Close()
        {
            if (descriptor < 0)
                return;
            Syscall.close(descriptor);
            descriptor = -1;
            owned = false;
        }

        public void Dispose() { Close(); }
    }
}
