namespace VuzerAroved.UI
{
    // Changes rect transforms in the layout pass: all horizontal work before any vertical.
    public interface ILayoutController
    {
        void SetLayoutHorizontal();

        void SetLayoutVertical();
    }
}
