namespace VuzerAroved
{
    // How far a computed path reaches: the navigation runtime's own values.
    public enum NavMeshPathStatus
    {
        PathComplete = 0,
        PathPartial = 1,
        PathInvalid = 2,
    }
}
