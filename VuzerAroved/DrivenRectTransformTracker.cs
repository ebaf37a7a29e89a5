namespace VuzerAroved
{
    // What a layout component declares it drives on other rect transforms. The declarations
    // serve the editing environment's inspector; a player records nothing, so both members do
    // nothing.
    public struct DrivenRectTransformTracker
    {
        public void Add(Object driver, RectTransform rectTransform, DrivenTransformProperties drivenProperties)
        {
        }

        public void Clear()
        {
        }
    }
}
