namespace AppNative
{
    // The outcomes of the native interaction requests that the app tells the user about, one
    // result popup each.
    public enum EInteractionResult
    {
        AlbumSaveFailed,
        AlbumCannotSave,
        PdfExportSucceeded,
        PdfExportFailed,
        PhotoLibraryPermissionMissing,
    }
}
