using System;

namespace AppExport
{
    // A page layout's constant (on an EImageDistribution member): The width at which each picture is drawn, in PDF points (1/72 inch).
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class ImageWidthAttribute : Attribute
    {
        readonly int imageWidth;

        public ImageWidthAttribute(int imageWidth) { this.imageWidth = imageWidth; }

        public int ImageWidth { get { return imageWidth; } }
    }
}
