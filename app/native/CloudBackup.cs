using TolvarTools;

namespace AppNative
{
    // The device's backup exclusion for the framework (CurrentDevice finds it by its marker), over
    // the platform's no-backup mark. Main thread.
    [Implementation]
    public class CloudBackup : ICloudBackup
    {
        public void ResetNoBackupFlag(string path) { VuzerAroved.iOS.Device.ResetNoBackupFlag(path); }

        public void SetNoBackupFlag(string path) { VuzerAroved.iOS.Device.SetNoBackupFlag(path); }
    }
}
