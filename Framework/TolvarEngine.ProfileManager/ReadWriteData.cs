using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using TolvarEngine.Serialization;
using TolvarTools;

namespace TolvarEngine
{
    // The device back end: a file is the encryption of one record container, a dictionary from
    // record id to record bytes (Int32 version, then the body the owner wrote). Every operation
    // opens, reads or writes, and closes its file; nothing is kept between calls. Main thread.
    public class ReadWriteData : ISaveLoadMethods
    {
        Stream m_Stream;
        readonly DefaultLogWrapper m_Log;

        public ReadWriteData()
        {
            m_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(ReadWriteData), string.Empty));
        }

        public ESaveResult SaveToFile(string path, List<RegistrationInfo> list)
        {
            string folder = System.IO.Path.GetDirectoryName(path);
            try
            {
                if (!string.IsNullOrEmpty(folder) && !System.IO.Directory.Exists(folder))
                    System.IO.Directory.CreateDirectory(folder);
            }
            catch (Exception e)
            {
                m_Log.Warn(ProfileTexts.FolderNotCreated + folder, e);
                return ESaveResult.FolderNotCreated;
            }
            string name = System.IO.Path.GetFileNameWithoutExtension(path);
            // The container's bytes are made with its records, as SaveFileCheck would serialize
            // the dictionary of them.
            SaveContainerWriter container = SaveContainerWriter.Take();
            try
            {
                bool cloud = false;
                foreach (RegistrationInfo registration in list)
                {
                    if (registration.saveMethod == null)
                    {
                        m_Log.ErrorFormat(ProfileTexts.NoSaveMethod, name, registration.id);
                        return ESaveResult.MissingSaveMethod;
                    }
                    cloud |= registration.allowCloudBackup;
                    container.Add(registration);
                }
                ESaveResult result = ESaveResult.NotEnoughSpace;
                if (CurrentDevice.HasStorageFreeSpace(container.SizeRequired))
                    result = WriteLogged(path, container.Plain, null);
                return SetCloudBackupFlag(path, cloud, result);
            }
            finally
            {
                container.Release();
            }
        }

        public ESaveResult SavePartialToFile(string path, string id, List<RegistrationInfo> list)
        {
            string folder = System.IO.Path.GetDirectoryName(path);
            if (string.IsNullOrEmpty(folder) || !System.IO.Directory.Exists(folder) || !System.IO.File.Exists(path))
                return SaveToFile(path, list);
            Dictionary<string, byte[]> container;
            try
            {
                container = ReadContainer(path);
            }
            catch (Exception e)
            {
                m_Log.ErrorFormat(ProfileTexts.ReadFailed, path, e.Message);
                return ESaveResult.ReadFailed;
            }
            RegistrationInfo registration = list.Find(r => r.id == id);
            if (registration == null)
                return SaveFileCheck(path, container, false);
            if (registration.saveMethod == null)
            {
                m_Log.ErrorFormat(ProfileTexts.NoSaveMethod, System.IO.Path.GetFileNameWithoutExtension(path), id);
                return ESaveResult.MissingSaveMethod;
            }
            container[id] = SaveContainerWriter.BuildRecord(registration);
            return SaveFileCheck(path, container, registration.allowCloudBackup);
        }

        // Writes the file and sets its cloud-backup exclusion. The file being replaced becomes
        // the backup (still never read: it is there for a person to recover a save by hand).
        public ESaveResult SaveFileCheck(string path, Dictionary<string, byte[]> container, bool allowCloudBackup)
        {
            return SetCloudBackupFlag(path, allowCloudBackup, WriteFile(path, container));
        }

        static ESaveResult SetCloudBackupFlag(string path, bool allowCloudBackup, ESaveResult result)
        {
            if (allowCloudBackup)
                CurrentDevice.ResetNoCloudBackupFlag(path);
            else
                CurrentDevice.SetNoCloudBackupFlag(path);
            return result;
        }

        // The container's count, and each entry's id length (7-bit groups) and record length.
        const int kContainerPrefixBytes = 4;
        const int kEntryPrefixBytes = 5 + 4;

        public static string BackupPath(string path)
        {
            return string.Format(ProfileTexts.BackupFormat, System.IO.Path.GetDirectoryName(path), System.IO.Path.GetFileNameWithoutExtension(path),
                                 ProfileTexts.BackupMarker, ProfileManager.FileSuffix);
        }

        // The ids in UTF-8 plus the record bytes; counts, prefixes and the cipher's growth are
        // left out.
        public static int GetSizeRequired(Dictionary<string, byte[]> container)
        {
            int size = 0;
            foreach (KeyValuePair<string, byte[]> entry in container)
                size += Encoding.UTF8.GetByteCount(entry.Key) + entry.Value.Length;
            return size;
        }

        // Crash-safe: a failure (5) or a kill at any moment leaves the previous file and its
        // backup as they were.
        public ESaveResult WriteFile(string path, Dictionary<string, byte[]> container)
        {
            if (!CurrentDevice.HasStorageFreeSpace(GetSizeRequired(container)))
                return ESaveResult.NotEnoughSpace;
            return WriteLogged(path, null, container);
        }

        // The serialized container when given, else the dictionary; a failure is logged (5).
        ESaveResult WriteLogged(string path, MemoryStream plain, Dictionary<string, byte[]> container)
        {
            try
            {
                if (plain != null)
                    WritePlain(path, plain);
                else
                    WriteContainer(path, container);
            }
            catch (Exception e)
            {
                m_Log.ErrorFormat(ProfileTexts.WriteFailed, path, e.Message);
                return ESaveResult.WriteFailed;
            }
            return ESaveResult.Ok;
        }

        // Serializes and encrypts the container in memory, then puts it in place of the file,
        // the replaced file becoming the backup. Raises on failure. Uses no logger and no device
        // service, so that a process outside the engine can write save files the same way.
        public static void WriteContainer(string path, Dictionary<string, byte[]> container)
        {
            // Sized for the records, their ids and their prefixes, so that it is not regrown
            // (and copied) through every power of two on the way.
            int size = kContainerPrefixBytes + GetSizeRequired(container) + kEntryPrefixBytes * container.Count;
            MemoryStream plain = TakePlainBuffer(size);
            try
            {
                BinaryWriter writer = new BinaryWriter(plain);
                VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Write(writer, container);
                writer.Flush();
                WritePlain(path, plain);
            }
            finally
            {
                KeepPlainBuffer(plain);
            }
        }

        // The encryption of a serialized container in place of the file. Where a backup exists
        // the replaced file becomes it; none is ever started, so a file costs its own size alone
        // and a deleted record leaves no copy behind.
        static void WritePlain(string path, MemoryStream plain)
        {
            byte[] cipher = t_CipherBuffer;
            t_CipherBuffer = null;
            try
            {
                int length = EncryptData.EncryptToBuffer(plain, ref cipher);
                string backup = BackupPath(path);
                SafeFile.WriteAllBytes(path, cipher, length, System.IO.File.Exists(backup) ? backup : null);
            }
            finally
            {
                if (cipher != null && cipher.Length <= kLargestKeptBuffer)
                    t_CipherBuffer = cipher;
            }
        }

        // The container's plain bytes and its ciphertext reuse one buffer each per thread: a fresh
        // 64 KiB array costs about 50 us here (the runtime zeroes it and each page faults in on
        // first touch), much more than filling it. Neither buffer leaves this class. A buffer is
        // out of its slot while in use (a save on the same thread meanwhile makes its own) and is
        // not kept once it has grown past kLargestKeptBuffer.
        const int kLargestKeptBuffer = 1 << 20;
        [ThreadStatic] static MemoryStream t_PlainBuffer;
        [ThreadStatic] static byte[] t_CipherBuffer;

        static MemoryStream TakePlainBuffer(int size)
        {
            MemoryStream plain = t_PlainBuffer;
            t_PlainBuffer = null;
            if (plain == null)
                return new MemoryStream(size);
            plain.SetLength(0);
            if (plain.Capacity < size)
                plain.Capacity = size;
            return plain;
        }

        static void KeepPlainBuffer(MemoryStream plain)
        {
            if (plain.Capacity <= kLargestKeptBuffer)
                t_PlainBuffer = plain;
        }

        public static string DamagedPath(string path) { return path + ProfileTexts.DamagedSuffix; }

        // A file that gave 4 is moved aside before a later save could replace it and push it
        // over the backup; a person or a later version may still recover it.
        void KeepAside(string path)
        {
            try
            {
                SafeFile.MoveAside(path, DamagedPath(path));
                m_Log.WarnFormat(ProfileTexts.KeptAside, path, DamagedPath(path));
            }
            catch (Exception e)
            {
                m_Log.ErrorFormat(ProfileTexts.NotKeptAside, path, e.Message);
            }
        }

        Dictionary<string, byte[]> ReadContainer(string path)
        {
            using (m_Stream = System.IO.File.OpenRead(path))
                return ParseContainer(m_Stream);
        }

        // The file is read into the kept ciphertext buffer and deciphered into the kept plain
        // one; the records are copied out into arrays of their own, so neither buffer is in use
        // once the container is made (an owner's load method may load another file).
        static Dictionary<string, byte[]> ParseContainer(Stream file)
        {
            byte[] cipher = t_CipherBuffer;
            t_CipherBuffer = null;
            MemoryStream kept = t_PlainBuffer;
            t_PlainBuffer = null;
            try
            {
                MemoryStream plain;
                int length;
                if (ReadWholeFile(file, ref cipher, out length))
                {
                    if (kept == null)
                        kept = new MemoryStream(length);
                    else if (kept.Capacity < length)
                        kept.Capacity = length;
                    // Lengthened before it is filled (lengthening clears), shortened after.
                    kept.SetLength(length);
                    byte[] held = kept.GetBuffer();
                    int plainLength = EncryptData.DecryptToBuffer(cipher, length, ref held);
                    if (held == kept.GetBuffer())
                    {
                        kept.SetLength(plainLength);
                        kept.Position = 0;
                        plain = kept;
                    }
                    else
                    {
                        // Not met: a buffer is replaced only when too small, and the plaintext
                        // is shorter than the ciphertext it holds. Read from its own array then.
                        plain = new MemoryStream(held, 0, plainLength);
                    }
                }
                else
                {
                    // Larger than the buffers are for, or a file that changed while read: as
                    // the cipher reads any stream.
                    file.Position = 0;
                    plain = new MemoryStream(EncryptData.DecryptToBytes(file));
                }
                Dictionary<string, byte[]> container;
                VadaSerializer<Dictionary<string, byte[]>, string, byte[]>.Read(new BinaryReader(plain), out container);
                return container;
            }
            finally
            {
                if (cipher != null && cipher.Length <= kLargestKeptBuffer)
                    t_CipherBuffer = cipher;
                if (kept != null)
                    KeepPlainBuffer(kept);
            }
        }

        // The whole file from its start into `buffer` (replaced when too small); false when it is
        // past the kept buffers' size or gave fewer or more bytes than its length said.
        static bool ReadWholeFile(Stream file, ref byte[] buffer, out int length)
        {
            length = 0;
            long size = file.Length;
            if (size > kLargestKeptBuffer)
                return false;
            if (buffer == null || buffer.Length < size)
                buffer = new byte[size];
            file.Position = 0;
            int read;
            while (length < size && (read = file.Read(buffer, length, (int)size - length)) > 0)
                length += read;
            return length == size && file.ReadByte() < 0;
        }

        public ELoadResult LoadFromFile(string path, List<RegistrationInfo> list)
        {
            string name = System.IO.Path.GetFileNameWithoutExtension(path);
            Stream file;
            try
            {
                file = System.IO.File.OpenRead(path);
            }
            catch (Exception e)
            {
                foreach (RegistrationInfo registration in list)
                {
                    if (registration.resetMethod != null)
                        registration.resetMethod();
                    else
                        m_Log.ErrorFormat(ProfileTexts.NoResetMethod, name, registration.id, e.Message);
                }
                return ELoadResult.FileNotOpened;
            }
            Dictionary<string, byte[]> container = ParseOrKeepAside(path, file);
            if (container == null)
                return ELoadResult.ReadFailed;
            // The load stops at a record its owner cannot read: the owners before it keep what
            // they loaded, that owner and the ones after it are neither loaded nor reset, and the
            // caller, told 4, decides for them.
            foreach (RegistrationInfo registration in list)
            {
                if (!LoadRecord(name, registration, container))
                {
                    KeepAside(path);
                    return ELoadResult.ReadFailed;
                }
            }
            return ELoadResult.Ok;
        }

        // The opened file's records, the file closed after; null when it cannot be parsed, and
        // then the file is kept aside.
        Dictionary<string, byte[]> ParseOrKeepAside(string path, Stream file)
        {
            Dictionary<string, byte[]> container;
            using (m_Stream = file)
            {
                try
                {
                    container = ParseContainer(file);
                }
                catch (Exception e)
                {
                    m_Log.ErrorFormat(ProfileTexts.LoadFailed, path, e.Message);
                    container = null;
                }
            }
            m_Stream = null;
            if (container == null)
                KeepAside(path);
            return container;
        }

        // False, logged, when the record's owner raised while reading it (it may have stopped
        // halfway).
        bool LoadRecord(string name, RegistrationInfo registration, Dictionary<string, byte[]> container)
        {
            byte[] record;
            if (!container.TryGetValue(registration.id, out record))
            {
                if (registration.resetMethod != null)
                    registration.resetMethod();
                else
                    m_Log.ErrorFormat(ProfileTexts.NoResetMethod, name, registration.id, ProfileTexts.RecordMissing);
                return true;
            }
            if (registration.loadMethod == null)
            {
                m_Log.ErrorFormat(ProfileTexts.NoLoadMethod, name, registration.id);
                return true;
            }
            try
            {
                BinaryReader reader = new BinaryReader(new MemoryStream(record));
                int version = reader.ReadInt32();
                registration.loadMethod(reader, version);
                return true;
            }
            catch (Exception e)
            {
                m_Log.ErrorFormat(ProfileTexts.RecordUnreadable, name, registration.id, e.Message);
                return false;
            }
        }

        // Like a full load restricted to one record: no file 3 (nothing reset), a damaged file 4
        // (kept aside), no registration with the id 5, an entry the file lacks resets its owner
        // (0), an owner that cannot read its record is reset (4): with no other record at stake,
        // its owner gets the whole record or none of it.
        public ELoadResult LoadPartialFromFile(string path, string id, List<RegistrationInfo> list)
        {
            Stream file;
            try
            {
                file = System.IO.File.OpenRead(path);
            }
            catch (Exception)
            {
                return ELoadResult.FileNotOpened;
            }
            string name = System.IO.Path.GetFileNameWithoutExtension(path);
            Dictionary<string, byte[]> container = ParseOrKeepAside(path, file);
            if (container == null)
                return ELoadResult.ReadFailed;
            RegistrationInfo registration = list.Find(r => r.id == id);
            if (registration == null)
            {
                m_Log.ErrorFormat(ProfileTexts.PartialNotRegistered, name, id);
                return ELoadResult.NotRegistered;
            }
            if (LoadRecord(name, registration, container))
                return ELoadResult.Ok;
            if (registration.resetMethod != null)
                registration.resetMethod();
            else
                m_Log.ErrorFormat(ProfileTexts.NoResetMethod, name, registration.id, ProfileTexts.RecordUnreadableReason);
            KeepAside(path);
            return ELoadResult.ReadFailed;
        }

        public EFileExistsResult FileExists(string path, List<RegistrationInfo> list)
        {
            return System.IO.File.Exists(path) ? EFileExistsResult.Exists : EFileExistsResult.FileNotFound;
        }

        public EDeleteResult DeleteFile(string path, List<RegistrationInfo> list)
        {
            if (!System.IO.File.Exists(path))
                return EDeleteResult.FileNotFound;
            System.IO.File.Delete(path);
            // Its backup and a damaged copy put aside hold the same records: they go with it.
            foreach (string copy in new[] { BackupPath(path), DamagedPath(path) })
                if (System.IO.File.Exists(copy))
                    System.IO.File.Delete(copy);
            return EDeleteResult.Ok;
        }
    }
}
