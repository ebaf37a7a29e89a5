using System;

namespace AppExport
{
    // A page layout's constant (on an EImageDistribution member): Pictures across a page.
    [AttributeUsage(AttributeTargets.Field, AllowMultiple = false)]
    public sealed class ColumnCountAttribute : Attribute
    {
        readonly int columnCount;

        public ColumnCountAttribute(int columnCount) { this.columnCount = columnCount; }

        public int ColumnCount { get { return columnCount; } }
    }
}
