namespace AppEdit
{
    // What a built-in image thumbnail tells its screen: the picture's resources name, or null
    // for the import item.
    public interface IThumbnailEventHandler
    {
        void OnSelected(string imageName);
    }
}
