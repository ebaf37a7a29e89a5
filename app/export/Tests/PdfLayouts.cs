using AppExport;

namespace AppExportTests
{
    // The page layouts as written down for the tests, independent of the attributes the writer
    // reads: grid, drawn size, page size and every cell's lower-left corner in points.
    public sealed class PdfLayout
    {
        public readonly EImageDistribution Value;
        public readonly int Columns, Rows, ImageWidth, ImageHeight, Orientation, PageWidth, PageHeight;
        public readonly int[,] Corners;

        PdfLayout(EImageDistribution value, int columns, int rows, int width, int height, int orientation, int[,] corners)
        {
            Value = value;
            Columns = columns;
            Rows = rows;
            ImageWidth = width;
            ImageHeight = height;
            Orientation = orientation;
            PageWidth = orientation == 1 ? 792 : 612;
            PageHeight = orientation == 1 ? 612 : 792;
            Corners = corners;
        }

        public int PerPage { get { return Columns * Rows; } }

        public override string ToString() { return Value.ToString(); }

        public static readonly PdfLayout[] All =
        {
            new PdfLayout(EImageDistribution.ONE_BY_ONE, 1, 1, 752, 423, 1, new[,] { { 20, 95 } }),
            new PdfLayout(EImageDistribution.ONE_BY_TWO, 1, 2, 572, 322, 0, new[,] { { 20, 433 }, { 20, 37 } }),
            new PdfLayout(EImageDistribution.TWO_BY_TWO, 2, 2, 358, 202, 1, new[,] { { 19, 358 }, { 415, 358 }, { 19, 52 }, { 415, 52 } }),
            new PdfLayout(EImageDistribution.TWO_BY_THREE, 2, 3, 260, 146, 0, new[,] { { 23, 587 }, { 329, 587 }, { 23, 323 }, { 329, 323 }, { 23, 59 }, { 329, 59 } }),
        };
    }
}
