namespace AppUI
{
    // Where a list places its entries across its axis.
    public enum ScrollAlignment
    {
        Min = 0,
        Max = 1,
        Center = 2,
    }
}
