using System;

namespace AppExport
{
    // A page layout's constant (on an EImageDistribution member): The height at which each picture is drawn, in PDF points (1/72 inch).
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class ImageHeightAttribute : Attribute
    {
        readonly int imageHeight;

        public ImageHeightAttribute(int imageHeight) { this.imageHeight = imageHeight; }

        public int ImageHeight { get { return imageHeight; } }
    }
}
