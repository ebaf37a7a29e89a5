using System;

namespace AppExport
{
    // A page layout's constant (on an EImageDistribution member): 1 landscape (792 x 612 points), 0 portrait (612 x 792 points).
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class PageOrientationAttribute : Attribute
    {
        readonly int pageOrientation;

        public PageOrientationAttribute(int pageOrientation) { this.pageOrientation = pageOrientation; }

        public int PageOrientation { get { return pageOrientation; } }
    }
}
