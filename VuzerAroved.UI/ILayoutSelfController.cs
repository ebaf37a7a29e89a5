namespace VuzerAroved.UI
{
    // A controller that sizes its own rect transform; it runs before the groups on its object.
    public interface ILayoutSelfController : ILayoutController
    {
    }
}
