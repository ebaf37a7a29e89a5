using System;
using System.IO;

namespace TolvarEngine
{
    // One record of one save file: its id inside the file, its version and the owner's three
    // callbacks. The owner keeps the registration; the back end only calls it.
    public class RegistrationInfo
    {
        public bool allowCloudBackup;
        public string fileName = string.Empty;
        public Action<BinaryReader, int> loadMethod;
        public string id = string.Empty;
        public string folder = string.Empty;
        public Action resetMethod;
        public Action<BinaryWriter> saveMethod;
        public bool isUserData;
        public int version;

        public RegistrationInfo() { }

        public RegistrationInfo(string folder, string fileName, string id, Action<BinaryReader, int> loadMethod, Action<BinaryWriter> saveMethod,
                                Action resetMethod, int version, bool isUserData, bool allowCloudBackup)
        {
            this.folder = folder;
            this.fileName = fileName;
            this.id = id;
            this.loadMethod = loadMethod;
            this.saveMethod = saveMethod;
            this.resetMethod = resetMethod;
            this.version = version;
            this.isUserData = isUserData;
            this.allowCloudBackup = allowCloudBackup;
        }

        public void ErrorMessageDataFile() { }
    }

    // The back end that turns a file's registrations into one encrypted file and back. Paths
    // are full file paths; lists hold the file's registrations in registration order.
    public interface ISaveLoadMethods
    {
        ESaveResult SaveToFile(string path, System.Collections.Generic.List<RegistrationInfo> list);
        ESaveResult SavePartialToFile(string path, string id, System.Collections.Generic.List<RegistrationInfo> list);
        ELoadResult LoadFromFile(string path, System.Collections.Generic.List<RegistrationInfo> list);
        ELoadResult LoadPartialFromFile(string path, string id, System.Collections.Generic.List<RegistrationInfo> list);
        EFileExistsResult FileExists(string path, System.Collections.Generic.List<RegistrationInfo> list);
        EDeleteResult DeleteFile(string path, System.Collections.Generic.List<RegistrationInfo> list);
    }
}
