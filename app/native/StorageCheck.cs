using TolvarTools;

namespace AppNative
{
    // The device's free storage for the framework (CurrentDevice finds it by its marker): the free
    // bytes of the documents folder's file system. Main thread.
    [Implementation]
    public class StorageCheck : IStorageCheck
    {
        // Taken as signed: no file system this side of 8 EiB frees more.
        public long GetFreeSpace() { return (long)NativeFunctions._GetFreeDiskspace(); }

        public bool HasFreeSpace(int bytes) { return GetFreeSpace() > (long)bytes; }
    }
}
