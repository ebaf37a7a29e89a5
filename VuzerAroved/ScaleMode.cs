namespace VuzerAroved
{
    // How GUI.DrawTexture fits a texture into its rectangle.
    public enum ScaleMode
    {
        StretchToFill = 0,
        ScaleAndCrop = 1,
        ScaleToFit = 2,
    }
}
