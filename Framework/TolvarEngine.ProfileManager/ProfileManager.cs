using System.Collections.Generic;
using VuzerAroved;

namespace TolvarEngine
{
    // The save registry's start-up: the data folders, the current profile and the back end the
    // save methods hand their files to. This is the part the single-record saves need: the
    // advanced save method and the profile list are not here. One per run; main thread only.
    [TolvarManager]
    public class ProfileManager : RezuZarozuzer
    {
        static ProfileManager s_Instance;
        static SaveMethodQuick s_Quick;
        static DefaultLogWrapper s_Logger;

        public string m_FileSuffix = ProfileTexts.DefaultFileSuffix;
        public List<string> m_Profiles = new List<string>();
        public string CurrentUser = ProfileTexts.DefaultProfile;
        public string Persistent = string.Empty;
        public string PersistentUser = string.Empty;
        public bool FirstLoadComplete;

        public static ProfileManager Instance { get { return s_Instance; } }

        public static SaveMethodQuick InstanceQuick { get { return s_Quick ?? (s_Quick = new SaveMethodQuick()); } }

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
            SetReadWriteMethods(new ReadWriteData());
        }

        // Moves the data folders (start-up, and tests that keep their saves in a folder of their own).
        public void SetFolders(string persistent)
        {
            Persistent = persistent;
            PersistentUser = persistent + ProfileTexts.UsersFolder;
        }

        protected virtual void OnDestroy()
        {
            if (ReferenceEquals(s_Instance, this))
                s_Instance = null;
        }

        void OnApplicationFocus(bool focus) { }

        void OnApplicationQuit() { }
    }
}
