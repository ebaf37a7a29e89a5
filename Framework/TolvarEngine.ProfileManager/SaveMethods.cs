using System.Collections.Generic;

namespace TolvarEngine
{
    // The registry shared by the save methods: per method a global and a per-user table from
    // file key to the registrations of that file, in registration order. Main thread only.
    public abstract class SaveMethodGlobal
    {
        protected readonly Dictionary<string, List<RegistrationInfo>> m_GlobalRegistrations = new Dictionary<string, List<RegistrationInfo>>();
        protected readonly Dictionary<string, List<RegistrationInfo>> m_UserRegistrations = new Dictionary<string, List<RegistrationInfo>>();
        static DefaultLogWrapper s_Log;

        // Shared by every save method; null until the profile manager sets it.
        public static ISaveLoadMethods ReadWriteInstance { get; set; }

        protected static DefaultLogWrapper MLog
        {
            get { return s_Log ?? (s_Log = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(SaveMethodGlobal), string.Empty))); }
        }

        public static string PathToUnixFormat(string path)
        {
            return (path ?? string.Empty).Replace('\\', '/');
        }

        public static string GetPath(string folder)
        {
            string normalized = PathToUnixFormat(folder);
            if (normalized == ProfileTexts.RootFolder || normalized.EndsWith("/", System.StringComparison.Ordinal))
                return normalized;
            return normalized + "/";
        }

        public static string GetGlobalPath(string folder, string file)
        {
            string normalized = PathToUnixFormat(folder);
            if (normalized == ProfileTexts.RootFolder)
                return ProfileManager.PersistentPath + "/" + file + ProfileManager.FileSuffix;
            return ProfileManager.PersistentPath + "/" + normalized + file + ProfileManager.FileSuffix;
        }

        public static string GetUserPath(string folder, string file)
        {
            string normalized = PathToUnixFormat(folder);
            string path = normalized == ProfileTexts.RootFolder
                ? ProfileManager.PersistentUserPath + ProfileTexts.UserSeparator + file + ProfileManager.FileSuffix
                : ProfileManager.PersistentUserPath + ProfileTexts.UserSeparator + normalized + file + ProfileManager.FileSuffix;
            return path.Replace(ProfileTexts.ProfilePlaceholder, ProfileManager.CurrentUserName);
        }

        protected Dictionary<string, List<RegistrationInfo>> Table(bool isUserData)
        {
            return isUserData ? m_UserRegistrations : m_GlobalRegistrations;
        }

        protected static void RegisterDic(Dictionary<string, List<RegistrationInfo>> table, string key, RegistrationInfo info)
        {
            List<RegistrationInfo> list;
            if (table.TryGetValue(key, out list))
            {
                if (list.Exists(r => r.id == info.id))
                    MLog.ErrorFormat(ProfileTexts.DuplicateRegistration, key, info.id);
            }
            else
            {
                list = new List<RegistrationInfo>();
                table.Add(key, list);
            }
            list.Add(info);
        }

        protected static void UnregisterDic(Dictionary<string, List<RegistrationInfo>> table, string key, string id)
        {
            List<RegistrationInfo> list;
            if (!table.TryGetValue(key, out list))
                return;
            int index = list.FindIndex(r => r.id == id);
            if (index >= 0)
                list.RemoveAt(index);
        }

        public bool IdRegistrationExist(string key, string name, bool isUserData)
        {
            if (Table(isUserData).ContainsKey(key))
                return true;
            MLog.ErrorFormat(ProfileTexts.NotRegistered, name, isUserData ? ProfileTexts.UserTable : ProfileTexts.GlobalTable);
            return false;
        }

        // 0 when the file can go to the back end (path set); else the result to return, shared
        // by loads and saves: not registered, no current profile (1), no back end (2).
        int Resolve(string folder, string fileWithSuffix, string key, bool isUserData, int notRegistered, out string path)
        {
            path = null;
            if (!IdRegistrationExist(key, fileWithSuffix, isUserData))
                return notRegistered;
            if (isUserData && string.IsNullOrEmpty(ProfileManager.CurrentUserName))
            {
                MLog.Warn(ProfileTexts.NoCurrentUser + fileWithSuffix);
                return 1;
            }
            path = isUserData ? GetUserPath(folder, fileWithSuffix) : GetGlobalPath(folder, fileWithSuffix);
            if (ReadWriteInstance == null)
            {
                MLog.Debug(ProfileTexts.NoBackEnd);
                return 2;
            }
            return 0;
        }

        protected ELoadResult Load(string folder, string fileWithSuffix, string key, bool isUserData)
        {
            string path;
            int failure = Resolve(folder, fileWithSuffix, key, isUserData, (int)ELoadResult.NotRegistered, out path);
            return failure != 0 ? (ELoadResult)failure : ReadWriteInstance.LoadFromFile(path, Table(isUserData)[key]);
        }

        protected ESaveResult Save(string folder, string fileWithSuffix, string key, bool isUserData)
        {
            string path;
            int failure = Resolve(folder, fileWithSuffix, key, isUserData, (int)ESaveResult.NotRegistered, out path);
            return failure != 0 ? (ESaveResult)failure : ReadWriteInstance.SaveToFile(path, Table(isUserData)[key]);
        }

        protected ELoadResult LoadPartial(string folder, string fileWithSuffix, string key, string id, bool isUserData)
        {
            string path;
            int failure = Resolve(folder, fileWithSuffix, key, isUserData, (int)ELoadResult.NotRegistered, out path);
            return failure != 0 ? (ELoadResult)failure : ReadWriteInstance.LoadPartialFromFile(path, id, Table(isUserData)[key]);
        }

        protected ESaveResult SavePartial(string folder, string fileWithSuffix, string key, string id, bool isUserData)
        {
            string path;
            int failure = Resolve(folder, fileWithSuffix, key, isUserData, (int)ESaveResult.NotRegistered, out path);
            return failure != 0 ? (ESaveResult)failure : ReadWriteInstance.SavePartialToFile(path, id, Table(isUserData)[key]);
        }

        // Every registration of the global table, and of the user table when a profile is selected.
        [System.Obsolete("reset the files one by one through their save method")]
        public void ResetAllFiles()
        {
#pragma warning disable 618
            ResetGlobalFiles();
            ResetUserFiles();
#pragma warning restore 618
        }

        [System.Obsolete("reset the files one by one through their save method")]
        public void ResetGlobalFiles()
        {
            foreach (KeyValuePair<string, List<RegistrationInfo>> file in m_GlobalRegistrations)
                ResetList(file.Key, file.Value);
        }

        [System.Obsolete("reset the files one by one through their save method")]
        public void ResetUserFiles()
        {
            if (string.IsNullOrEmpty(ProfileManager.CurrentUserName))
                return;
            foreach (KeyValuePair<string, List<RegistrationInfo>> file in m_UserRegistrations)
                ResetList(file.Key, file.Value);
        }

        static void ResetList(string fileName, List<RegistrationInfo> registrations)
        {
            foreach (RegistrationInfo registration in registrations)
                ResetOne(fileName, registration);
        }

        static void ResetOne(string fileName, RegistrationInfo registration)
        {
            if (registration.resetMethod != null)
                registration.resetMethod();
            else
                MLog.WarnFormat(ProfileTexts.ResetWithoutMethod, fileName, registration.id);
        }

        protected void ResetPartial(string fileWithSuffix, string key, string id, bool isUserData)
        {
            if (!IdRegistrationExist(key, fileWithSuffix, isUserData))
                return;
            if (isUserData && string.IsNullOrEmpty(ProfileManager.CurrentUserName))
                return;
            RegistrationInfo registration = Table(isUserData)[key].Find(r => r.id == id);
            if (registration != null)
                ResetOne(fileWithSuffix, registration);
        }

        protected void Reset(string fileWithSuffix, string key, bool isUserData)
        {
            if (!IdRegistrationExist(key, fileWithSuffix, isUserData))
                return;
            if (isUserData && string.IsNullOrEmpty(ProfileManager.CurrentUserName))
                return;
            ResetList(fileWithSuffix, Table(isUserData)[key]);
        }

        protected EDeleteResult Delete(string folder, string fileWithSuffix, string key, bool isUserData)
        {
            if (ReadWriteInstance == null)
            {
                MLog.Debug(ProfileTexts.NoBackEnd);
                return EDeleteResult.NoReadWriteMethod;
            }
            if (!IdRegistrationExist(key, fileWithSuffix, isUserData))
                return EDeleteResult.NotRegistered;
            if (isUserData && string.IsNullOrEmpty(ProfileManager.CurrentUserName))
                return EDeleteResult.NoCurrentUser;
            string path = isUserData ? GetUserPath(folder, fileWithSuffix) : GetGlobalPath(folder, fileWithSuffix);
            return ReadWriteInstance.DeleteFile(path, Table(isUserData)[key]);
        }

        protected EFileExistsResult Exists(string folder, string fileWithSuffix, string key, bool isUserData)
        {
            if (ReadWriteInstance == null)
            {
                MLog.Debug(ProfileTexts.NoBackEnd);
                return EFileExistsResult.NoReadWriteMethod;
            }
            if (!IdRegistrationExist(key, fileWithSuffix, isUserData))
                return EFileExistsResult.NotRegistered;
            if (isUserData && string.IsNullOrEmpty(ProfileManager.CurrentUserName))
                return EFileExistsResult.NoCurrentUser;
            string path = isUserData ? GetUserPath(folder, fileWithSuffix) : GetGlobalPath(folder, fileWithSuffix);
            return ReadWriteInstance.FileExists(path, Table(isUserData)[key]);
        }
    }

    // One record per file, addressed by a file name in the root folder; every file's record has
    // the same fixed id.
    public class SaveMethodQuick : SaveMethodGlobal
    {
        static string Key(string fileName) { return ProfileTexts.RootFolder + fileName + ProfileTexts.QuickSuffix; }

        public void Register(string fileName, System.Action<System.IO.BinaryReader, int> loadMethod, System.Action<System.IO.BinaryWriter> saveMethod,
                             System.Action resetMethod, int version, bool isUserData, bool allowCloudBackup)
        {
            RegistrationInfo info = new RegistrationInfo(ProfileTexts.RootFolder, fileName, ProfileTexts.QuickRecordId, loadMethod, saveMethod, resetMethod,
                                                         version, isUserData, allowCloudBackup);
            RegisterDic(Table(isUserData), Key(fileName), info);
        }

        public void Unregister(string fileName, bool isUserData)
        {
            UnregisterDic(Table(isUserData), Key(fileName), ProfileTexts.QuickRecordId);
        }

        public ELoadResult LoadDataFromFile(string fileName, bool isUserData)
        {
            return Load(ProfileTexts.RootFolder, fileName + ProfileTexts.QuickSuffix, Key(fileName), isUserData);
        }

        public ESaveResult SaveDataToFile(string fileName, bool isUserData)
        {
            return Save(ProfileTexts.RootFolder, fileName + ProfileTexts.QuickSuffix, Key(fileName), isUserData);
        }

        public void ResetDataFile(string fileName, bool isUserData)
        {
            Reset(fileName + ProfileTexts.QuickSuffix, Key(fileName), isUserData);
        }

        public EDeleteResult DeleteFile(string fileName, bool isUserData)
        {
            return Delete(ProfileTexts.RootFolder, fileName + ProfileTexts.QuickSuffix, Key(fileName), isUserData);
        }

        public EFileExistsResult FileExists(string fileName, bool isUserData)
        {
            return Exists(ProfileTexts.RootFolder, fileName + ProfileTexts.QuickSuffix, Key(fileName), isUserData);
        }

        // The full path a registered file of this method resolves to.
        public string PathOf(string fileName, bool isUserData)
        {
            string file = fileName + ProfileTexts.QuickSuffix;
            return isUserData ? GetUserPath(ProfileTexts.RootFolder, file) : GetGlobalPath(ProfileTexts.RootFolder, file);
        }
    }

    // Files addressed by folder and file name, several records per file, saved whole or one
    // record at a time. The operations take the bare file name and append the suffix themselves;
    // Register appends it to the registration it is given.
    public class SaveMethodAdvanced : SaveMethodGlobal
    {
        static string File(string fileName) { return fileName + ProfileTexts.AdvancedSuffix; }

        static string Key(string folder, string fileWithSuffix) { return GetPath(folder) + fileWithSuffix; }

        public void Register(RegistrationInfo info)
        {
            info.fileName = File(info.fileName);
            RegisterDic(Table(info.isUserData), Key(info.folder, info.fileName), info);
        }

        public void Unregister(string folder, string fileName, string id, bool isUserData)
        {
            UnregisterDic(Table(isUserData), Key(folder, File(fileName)), id);
        }

        // The registration Register(info) added: info's file name already carries the suffix.
        public void Unregister(RegistrationInfo info)
        {
            List<RegistrationInfo> list;
            if (Table(info.isUserData).TryGetValue(Key(info.folder, info.fileName), out list))
                list.Remove(info);
        }

        public ELoadResult LoadDataFromFile(string folder, string fileName, bool isUserData)
        {
            return Load(GetPath(folder), File(fileName), Key(folder, File(fileName)), isUserData);
        }

        public ESaveResult SaveDataToFile(string folder, string fileName, bool isUserData)
        {
            return Save(GetPath(folder), File(fileName), Key(folder, File(fileName)), isUserData);
        }

        public ELoadResult LoadPartialFromFile(string folder, string fileName, string id, bool isUserData)
        {
            return LoadPartial(GetPath(folder), File(fileName), Key(folder, File(fileName)), id, isUserData);
        }

        public ESaveResult SavePartialFile(string folder, string fileName, string id, bool isUserData)
        {
            return SavePartial(GetPath(folder), File(fileName), Key(folder, File(fileName)), id, isUserData);
        }

        public void ResetDataFile(string folder, string fileName, bool isUserData)
        {
            Reset(File(fileName), Key(folder, File(fileName)), isUserData);
        }

        public void ResetPartialFile(string folder, string fileName, string id, bool isUserData)
        {
            ResetPartial(File(fileName), Key(folder, File(fileName)), id, isUserData);
        }

        public EDeleteResult DeleteFile(string folder, string fileName, bool isUserData)
        {
            return Delete(GetPath(folder), File(fileName), Key(folder, File(fileName)), isUserData);
        }

        public EFileExistsResult FileExists(string folder, string fileName, bool isUserData)
        {
            return Exists(GetPath(folder), File(fileName), Key(folder, File(fileName)), isUserData);
        }

        // The full path a registered file of this method resolves to.
        public string PathOf(string folder, string fileName, bool isUserData)
        {
            return isUserData ? GetUserPath(GetPath(folder), File(fileName)) : GetGlobalPath(GetPath(folder), File(fileName));
        }
    }
}
