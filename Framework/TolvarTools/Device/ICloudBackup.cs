namespace TolvarTools
{
    // The device's cloud-backup exclusion of single files, supplied by the app (found by
    // CurrentDevice like IStorageCheck).
    public interface ICloudBackup
    {
        void ResetNoBackupFlag(string path);

        void SetNoBackupFlag(string path);
    }
}
