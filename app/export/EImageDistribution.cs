namespace AppExport
{
    // The PDF page layouts: how many pictures a page holds, the size each is drawn at (points)
    // and the page's orientation. The PDF render screen offers them by value.
    public enum EImageDistribution
    {
        [ColumnCount(1), RowCount(1), ImageWidth(752), ImageHeight(423), PageOrientation(1)]
        ONE_BY_ONE = 0,

        [ColumnCount(1), RowCount(2), ImageWidth(572), ImageHeight(322), PageOrientation(0)]
        ONE_BY_TWO = 1,

        [ColumnCount(2), RowCount(2), ImageWidth(358), ImageHeight(202), PageOrientation(1)]
        TWO_BY_TWO = 2,

        [ColumnCount(2), RowCount(3), ImageWidth(260), ImageHeight(146), PageOrientation(0)]
        TWO_BY_THREE = 3,
    }
}
