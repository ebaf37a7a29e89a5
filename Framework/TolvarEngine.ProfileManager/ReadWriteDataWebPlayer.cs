using System;
using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngine
{
    // The back end of a web player: no files and no encryption. Each record of a file is one
    // player-preference string (key: the file's name without extension and the record id;
    // value: the record bytes, Int32 version and body, in base 64); a per-file index entry holds
    // the file's record keys. Partial operations perform the full ones. Main thread only.
    public class ReadWriteDataWebPlayer : ISaveLoadMethods
    {
        readonly DefaultLogWrapper m_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(ReadWriteDataWebPlayer), string.Empty));

        static string Name(string path) { return Path.GetFileNameWithoutExtension(path); }
        static string IndexKey(string path) { return string.Format(ProfileTexts.WebIndexFormat, Name(path)); }

        public ESaveResult SaveToFile(string path, List<RegistrationInfo> list)
        {
            List<string> keys = new List<string>();
            Dictionary<string, string> values = new Dictionary<string, string>();
            foreach (RegistrationInfo registration in list)
            {
                if (registration.saveMethod == null)
                {
                    m_Log.ErrorFormat(ProfileTexts.NoSaveMethod, Name(path), registration.id);
                    return ESaveResult.MissingSaveMethod;
                }
                using (MemoryStream buffer = new MemoryStream())
                {
                    BinaryWriter writer = new BinaryWriter(buffer);
                    writer.Write(registration.version);
                    registration.saveMethod(writer);
                    writer.Flush();
                    string key = Name(path) + registration.id;
                    values.Add(key, Convert.ToBase64String(buffer.ToArray()));
                    keys.Add(key);
                }
            }
            foreach (KeyValuePair<string, string> value in values)
                PlayerPrefs.SetString(value.Key, value.Value);
            using (MemoryStream index = new MemoryStream())
            {
                BinaryWriter writer = new BinaryWriter(index);
                VadaSerializer<List<string>, string>.Write(writer, keys);
                writer.Flush();
                PlayerPrefs.SetString(IndexKey(path), Convert.ToBase64String(index.ToArray()));
            }
            PlayerPrefs.Save();
            return ESaveResult.Ok;
        }

        public ESaveResult SavePartialToFile(string path, string id, List<RegistrationInfo> list) { return SaveToFile(path, list); }

        public ELoadResult LoadFromFile(string path, List<RegistrationInfo> list)
        {
            bool whole = true;
            foreach (RegistrationInfo registration in list)
            {
                string key = Name(path) + registration.id;
                if (!PlayerPrefs.HasKey(key))
                {
                    if (registration.resetMethod != null)
                        registration.resetMethod();
                    continue;
                }
                if (registration.loadMethod == null)
                {
                    m_Log.ErrorFormat(ProfileTexts.NoLoadMethod, Name(path), registration.id);
                    continue;
                }
                try
                {
                    BinaryReader reader = new BinaryReader(new MemoryStream(Convert.FromBase64String(PlayerPrefs.GetString(key))));
                    int version = reader.ReadInt32();
                    registration.loadMethod(reader, version);
                }
                catch (Exception e)
                {
                    m_Log.ErrorFormat(ProfileTexts.RecordUnreadable, Name(path), registration.id, e.Message);
                    if (registration.resetMethod != null)
                        registration.resetMethod();
                    whole = false;
                }
            }
            return whole ? ELoadResult.Ok : ELoadResult.ReadFailed;
        }

        public ELoadResult LoadPartialFromFile(string path, string id, List<RegistrationInfo> list) { return LoadFromFile(path, list); }

        List<string> Index(string path)
        {
            if (!PlayerPrefs.HasKey(IndexKey(path)))
                return null;
            try
            {
                List<string> keys;
                VadaSerializer<List<string>, string>.Read(new BinaryReader(new MemoryStream(Convert.FromBase64String(PlayerPrefs.GetString(IndexKey(path))))), out keys);
                return keys ?? new List<string>();
            }
            catch (Exception e)
            {
                m_Log.ErrorFormat(ProfileTexts.ReadFailed, IndexKey(path), e.Message);
                return new List<string>();
            }
        }

        public EFileExistsResult FileExists(string path, List<RegistrationInfo> list)
        {
            return Index(path) != null ? EFileExistsResult.Exists : EFileExistsResult.FileNotFound;
        }

        public EDeleteResult DeleteFile(string path, List<RegistrationInfo> list)
        {
            List<string> keys = Index(path);
            if (keys == null)
                return EDeleteResult.FileNotFound;
            foreach (string key in keys)
                PlayerPrefs.DeleteKey(key);
            PlayerPrefs.DeleteKey(IndexKey(path));
            PlayerPrefs.Save();
            return EDeleteResult.Ok;
        }
    }
}
