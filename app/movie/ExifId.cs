namespace AppMovie
{
    // Names of the EXIF tags the reader knows, for the debug text of a tag only.
    public enum ExifId
    {
        GpsLatitudeRef = 1,
        GpsLatitude = 2,
        GpsLongitudeRef = 3,
        GpsLongitude = 4,
        ImageWidth = 256,
        ImageHeight = 257,
        ImageDescription = 270,
        Make = 271,
        Model = 272,
        Orientation = 274,
        XResolution = 282,
        YResolution = 283,
        ResolutionUnit = 296,
        Software = 305,
        DateTime = 306,
        Artist = 315,
        ThumbnailOffset = 513,
        ThumbnailSize = 514,
        Copyright = 33432,
        ExposureTime = 33434,
        FNumber = 33437,
        ExifPointer = 34665,
        GpsPointer = 34853,
        Flash = 37385,
        UserComment = 37510,
    }
}
