namespace VuzerAroved.UI
{
    public interface ILayoutIgnorer
    {
        bool ignoreLayout { get; }
    }
}
