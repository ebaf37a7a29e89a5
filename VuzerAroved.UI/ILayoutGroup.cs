namespace VuzerAroved.UI
{
    // A controller that lays out its children.
    public interface ILayoutGroup : ILayoutController
    {
    }
}
