namespace VuzerAroved.UI
{
    // What a rect transform wants of its layout; a negative value has no opinion.
    public interface ILayoutElement
    {
        void CalculateLayoutInputHorizontal();

        void CalculateLayoutInputVertical();

        float minWidth { get; }

        float preferredWidth { get; }

        float flexibleWidth { get; }

        float minHeight { get; }

        float preferredHeight { get; }

        float flexibleHeight { get; }

        int layoutPriority { get; }
    }
}
