using App;
using TolvarEngine;
using TolvarTools;

namespace AppNative
{
    // The free-space check every sizeable write of the app runs first. A failing check tells the
    // whole app (the disk-full message, which every menu answers with its popup); the caller
    // skips its write. Main thread.
    public class DeviceManager : MonoSingleton<DeviceManager>
    {
        // 20 MiB: room for a project save, a frame and a recorded sound with margin.
        public const long RequiredFreeBytes = 20971520;

        protected override void Init() { }

        // True when at least RequiredFreeBytes are free. Otherwise broadcasts the disk-full
        // message with the required count (not the free one) and answers false; its listeners
        // run before this returns. Every failing call broadcasts again.
        public static bool CheckFreeSpace()
        {
            long free = CurrentDevice.GetStorageFreeSpace();
            if (free < RequiredFreeBytes)
                Messenger.Broadcast<ulong>(EBroadcastMessage.DiskFull.ToString(), (ulong)RequiredFreeBytes);
            return free >= RequiredFreeBytes;
        }
    }
}
