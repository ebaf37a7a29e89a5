using System;
using System.Collections.Generic;
using System.IO;
using System.IO.Compression;

namespace AppScreens
{
    // A zip archive unpacked one entry at a time into one folder, refusing whatever could write
    // outside that folder or without bound: a name with a ".." segment or a leading separator
    // (either slash counts: archives made elsewhere use backslashes), more than MaxEntries
    // entries, more than MaxUnpackedBytes declared in all, an entry that inflates past its
    // declared size or whose CRC-32 differs. Names and declared sizes are all checked before the
    // first file is written. A file is written beside its target and renamed over it once whole:
    // a failure never leaves part of a file under a name the project reads.
    public sealed class DemoArchive : IDisposable
    {
        public const int MaxEntries = 4096;
        public const long MaxUnpackedBytes = 256L << 20;
        public const string PartSuffix = ".part";
        const int BufferSize = 2048;

        readonly FileStream stream;
        readonly ZipArchive archive;
        readonly string folder;
        readonly List<ZipArchiveEntry> entries;
        readonly byte[] buffer = new byte[BufferSize];
        int next;

        public long DeclaredBytes { get; private set; }
        public int EntryCount { get { return entries.Count; } }
        public bool Done { get { return next >= entries.Count; } }

        // Throws InvalidDataException for an archive that is damaged or breaks a rule, and the
        // file system's exceptions for an archive that cannot be read.
        public DemoArchive(string zipPath, string targetFolder)
        {
            folder = Path.GetFullPath(targetFolder).TrimEnd('/');
            stream = new FileStream(zipPath, FileMode.Open, FileAccess.Read);
            try
            {
                archive = new ZipArchive(stream, ZipArchiveMode.Read);
                entries = new List<ZipArchiveEntry>(archive.Entries);
                CheckAll();
            }
            catch
            {
                Dispose();
                throw;
            }
        }

        void CheckAll()
        {
            if (entries.Count > MaxEntries)
                throw new InvalidDataException(string.Format(ScreensTexts.TooManyEntries, entries.Count, MaxEntries));
            foreach (ZipArchiveEntry entry in entries)
            {
                TargetOf(entry.FullName);
                if (entry.Length < 0 || entry.Length > MaxUnpackedBytes - DeclaredBytes)
                    throw new InvalidDataException(string.Format(ScreensTexts.TooLarge, MaxUnpackedBytes));
                DeclaredBytes += entry.Length;
            }
        }

        // The full path an entry's name stands for, or an InvalidDataException.
        public string TargetOf(string name)
        {
            string relative = name.Replace('\\', '/');
            if (relative.Length == 0 || relative[0] == '/' || Array.IndexOf(relative.Split('/'), "..") >= 0)
                throw new InvalidDataException(string.Format(ScreensTexts.EntryOutside, name));
            string full = Path.GetFullPath(folder + "/" + relative);
            if (!full.StartsWith(folder + "/", StringComparison.Ordinal))
                throw new InvalidDataException(string.Format(ScreensTexts.EntryOutside, name));
            return relative.EndsWith("/", StringComparison.Ordinal) ? full + "/" : full;
        }

        // Unpacks the next entry: a folder entry makes its folder, a file entry its file with all
        // missing parents. Answers the file written, or null for a folder.
        public string ExtractNext()
        {
            ZipArchiveEntry entry = entries[next++];
            string target = TargetOf(entry.FullName);
            string parent = target.EndsWith("/", StringComparison.Ordinal) ? target : Path.GetDirectoryName(target);
            Directory.CreateDirectory(parent);
            if (target.EndsWith("/", StringComparison.Ordinal))
                return null;
            string part = target + PartSuffix;
            try
            {
                Copy(entry, part);
                if (File.Exists(target))
                    File.Delete(target);
                File.Move(part, target);
            }
            finally
            {
                if (File.Exists(part))
                    File.Delete(part);
            }
            return target;
        }

        void Copy(ZipArchiveEntry entry, string part)
        {
            Crc32 crc = new Crc32();
            long total = 0;
            using (Stream input = entry.Open())
            using (FileStream output = new FileStream(part, FileMode.Create, FileAccess.Write))
            {
                int read;
                while ((read = input.Read(buffer, 0, buffer.Length)) > 0)
                {
                    total += read;
                    if (total > entry.Length)
                        throw new InvalidDataException(string.Format(ScreensTexts.EntryPastSize, entry.FullName, entry.Length));
                    crc.Add(buffer, 0, read);
                    output.Write(buffer, 0, read);
                }
            }
            if (total != entry.Length)
                throw new InvalidDataException(string.Format(ScreensTexts.EntryShort, entry.FullName, total, entry.Length));
            if (crc.Value != entry.Crc32)
                throw new InvalidDataException(string.Format(ScreensTexts.EntryCrc, entry.FullName));
        }

        public void Dispose()
        {
            if (archive != null)
                archive.Dispose();
            stream.Dispose();
        }
    }
}
