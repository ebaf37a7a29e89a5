using System.Collections.Generic;
using System.IO;
using TolvarEngine.Serialization;
using VuzerAroved;

namespace TolvarEngine
{
    // The save registry's start-up: the data folders, the back end the save methods hand their
    // files to, the profile list and the current profile, kept in the manager's own record.
    // One per run; main thread only.
    [TolvarManager]
    public class ProfileManager : RezuZarozuzer
    {
        static ProfileManager s_Instance;
        static SaveMethodQuick s_Quick;
        static SaveMethodAdvanced s_Advanced;
        static DefaultLogWrapper s_Logger;

        public string m_FileSuffix = ProfileTexts.DefaultFileSuffix;
        public string m_ProfileFileName = ProfileTexts.ProfileFileName;
        public int m_ProfileDataVersion = 1;
        public List<string> m_Profiles = new List<string>();
        public string CurrentUser = ProfileTexts.DefaultProfile;
        public string Persistent = string.Empty;
        public string PersistentUser = string.Empty;
        public bool FirstLoadComplete;
        // The save files' AES key and vector as hex, set in the project; never logged. Changing
        // them makes every existing save unreadable (it then loads as 4 and is kept aside).
        [SerializeField] string m_SaveKeyHex = EncryptData.DefaultSaveKeyHex;
        [SerializeField] string m_SaveVectorHex = EncryptData.DefaultSaveVectorHex;

        RegistrationInfo m_OwnRecord;

        public static ProfileManager Instance { get { return s_Instance; } }

        public static SaveMethodQuick InstanceQuick { get { return s_Quick ?? (s_Quick = new SaveMethodQuick()); } }

        public static SaveMethodAdvanced InstanceAdvanced { get { return s_Advanced ?? (s_Advanced = new SaveMethodAdvanced()); } }

        public static DefaultLogWrapper Logger
        {
            get { return s_Logger ?? (s_Logger = Debug.GetInternalLogger(Debug.GenerateLoggerName(typeof(ProfileManager), string.Empty))); }
        }

        // What path resolution reads: the running manager's settings, or the defaults of a run
        // whose manager has not started.
        public static string PersistentPath { get { return s_Instance != null ? s_Instance.Persistent : Application.persistentDataPath; } }
        public static string PersistentUserPath { get { return s_Instance != null ? s_Instance.PersistentUser : Application.persistentDataPath + ProfileTexts.UsersFolder; } }
        public static string FileSuffix { get { return s_Instance != null ? s_Instance.m_FileSuffix : ProfileTexts.DefaultFileSuffix; } }
        public static string CurrentUserName { get { return s_Instance != null ? s_Instance.CurrentUser : string.Empty; } }

        public static void SetReadWriteMethods(ISaveLoadMethods backEnd)
        {
            SaveMethodGlobal.ReadWriteInstance = backEnd;
        }

        protected virtual void Awake()
        {
            if (s_Instance != null)
                Logger.ErrorFormat(ProfileTexts.SecondProfileManager, typeof(ProfileManager).Name, GetType().Name, s_Instance.GetType().Name);
            s_Instance = this;
            SetFolders(Application.persistentDataPath);
            ConfigureEncryption();
            SetReadWriteMethods(Application.isWebPlayer ? (ISaveLoadMethods)new ReadWriteDataWebPlayer() : new ReadWriteData());
            m_OwnRecord = new RegistrationInfo(ProfileTexts.RootFolder, m_ProfileFileName, ProfileTexts.ProfileRecordId, LoadOwnRecord, SaveOwnRecord,
                                               ResetOwnRecord, 0, false, false);
            InstanceAdvanced.Register(m_OwnRecord);
            LoadOwnFile();
        }

        // A malformed setting keeps the pair in force and says which setting is wrong (not its value).
        void ConfigureEncryption()
        {
            try
            {
                EncryptData.Configure(EncryptData.FromHex(m_SaveKeyHex), EncryptData.FromHex(m_SaveVectorHex));
            }
            catch (System.Exception e)
            {
                Logger.Error(ProfileTexts.BadEncryptionSetting + e.GetType().Name);
            }
        }

        // Moves the data folders (start-up, and tests that keep their saves in a folder of their
        // own, which then load the profile record from there).
        public void SetFolders(string persistent)
        {
            Persistent = persistent;
            PersistentUser = persistent + ProfileTexts.UsersFolder;
        }

        // The own record's load; on any failure the record is reset (a first start included).
        public void LoadOwnFile()
        {
            if (LoadDataManager() != ELoadResult.Ok)
                InstanceAdvanced.ResetDataFile(ProfileTexts.RootFolder, m_ProfileFileName, false);
        }

        public ELoadResult LoadDataManager()
        {
            return InstanceAdvanced.LoadDataFromFile(ProfileTexts.RootFolder, m_ProfileFileName, false);
        }

        public ESaveResult SaveDataManager()
        {
            return InstanceAdvanced.SaveDataToFile(ProfileTexts.RootFolder, m_ProfileFileName, false);
        }

        void LoadOwnRecord(BinaryReader reader, int version)
        {
            int inner;
            VadaSerializer<int>.Read(reader, out inner);
            if (inner < 0)
                return;
            VadaSerializer<bool>.Read(reader, out FirstLoadComplete);
            VadaSerializer<string>.Read(reader, out CurrentUser);
            if (inner > 0)
            {
                List<string> profiles;
                VadaSerializer<List<string>, string>.Read(reader, out profiles);
                m_Profiles = profiles ?? new List<string>();
            }
        }

        void SaveOwnRecord(BinaryWriter writer)
        {
            VadaSerializer<int>.Write(writer, m_ProfileDataVersion);
            VadaSerializer<bool>.Write(writer, FirstLoadComplete);
            VadaSerializer<string>.Write(writer, CurrentUser);
            VadaSerializer<List<string>, string>.Write(writer, m_Profiles);
        }

        void ResetOwnRecord()
        {
            FirstLoadComplete = false;
            CurrentUser = ProfileTexts.DefaultProfile;
            ResetProfiles();
        }

        public List<string> GetProfiles
        {
            get
            {
                LoadProfileList();
                return m_Profiles;
            }
        }

        public void SelectProfile(string name)
        {
            LoadProfileList();
            if (!m_Profiles.Contains(name))
                m_Profiles.Add(name);
            CurrentUser = name;
            SaveDataManager();
        }

        public bool DestroyProfile(string name)
        {
            if (m_Profiles == null || !m_Profiles.Remove(name))
                return false;
            if (CurrentUser == name)
                CurrentUser = string.Empty;
            string folder = PersistentUser + "/" + name;
            if (System.IO.Directory.Exists(folder))
                System.IO.Directory.Delete(folder, true);
            SaveDataManager();
            return true;
        }

        public void ResetProfiles()
        {
            if (m_Profiles == null)
                m_Profiles = new List<string>();
            m_Profiles.Clear();
        }

        // Every profile folder below the users folder (the one DestroyProfile deletes from),
        // each name once.
        void LoadProfileList()
        {
            if (m_Profiles == null)
                m_Profiles = new List<string>();
            if (Application.isWebPlayer || !System.IO.Directory.Exists(PersistentUser))
                return;
            foreach (string folder in System.IO.Directory.GetDirectories(PersistentUser))
            {
                string name = Path.GetFileName(folder.TrimEnd('/'));
                if (!m_Profiles.Contains(name))
                    m_Profiles.Add(name);
            }
        }

        protected virtual void OnDestroy()
        {
            if (m_OwnRecord != null)
                InstanceAdvanced.Unregister(m_OwnRecord);
            m_OwnRecord = null;
            if (ReferenceEquals(s_Instance, this))
                s_Instance = null;
        }

        void OnApplicationFocus(bool focus) { }

        void OnApplicationQuit() { }
    }
}
