using System;

namespace AppExport
{
    // A page layout's constant (on an EImageDistribution member): Pictures down a page.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class RowCountAttribute : Attribute
    {
        readonly int rowCount;

        public RowCountAttribute(int rowCount) { this.rowCount = rowCount; }

        public int RowCount { get { return rowCount; } }
    }
}
