namespace TolvarTools
{
    // Free storage of the device, supplied by the app (a class marked with
    // ImplementationAttribute and a public parameterless constructor; CurrentDevice finds it).
    public interface IStorageCheck
    {
        // Free bytes of the storage that holds the app's documents; 0 when they cannot be read.
        long GetFreeSpace();

        // True when GetFreeSpace() is strictly greater than bytes.
        bool HasFreeSpace(int bytes);
    }
}
