using System;

namespace AppMovie
{
    // What the photo reader found in a JPEG file: the frame header's size, precision and colour
    // flag, the EXIF orientation (0 when absent) and the other EXIF fields it met on the way.
    public class JpegInfo
    {
        public string FileName;
        public int FileSize;
        public bool IsValid;
        public int Width;
        public int Height;
        public bool IsColor;
        // Bits per sample of the frame header (8 in baseline pictures), 0 without one.
        public int Precision;
        public int Orientation;
        public double XResolution;
        public double YResolution;
        public int ResolutionUnit;
        public string DateTime;
        public string Description;
        public string Make;
        public string Model;
        public string Software;
        public string Artist;
        public string RightsNotice;
        public string UserComment;
        public double ExposureTime;
        public double FNumber;
        public int Flash;
        // 1 north, 2 south, 0 unknown; then degrees, minutes, seconds.
        public int GpsLatitudeRef;
        public double[] GpsLatitude = new double[3];
        // 1 east, 2 west, 0 unknown.
        public int GpsLongitudeRef;
        public double[] GpsLongitude = new double[3];
        // The offset counts from the TIFF header.
        public int ThumbnailOffset;
        public int ThumbnailSize;
        public byte[] ThumbnailData;
        public TimeSpan LoadTime;
    }
}
