namespace AppUI
{
    // How far a list camera may go: to the centres of the end entries, or until the view's edge
    // meets their outer edges.
    public enum ScrollConstraint
    {
        EntryCenters = 0,
        ViewInside = 1,
    }
}
