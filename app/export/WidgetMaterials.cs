using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExport
{
    // The materials the exports give their texture widgets (the filter's, the adjustments').
    static class WidgetMaterials
    {
        // Takes the widget's material off before destroying it, so the widget never draws with
        // a destroyed one. `immediately` destroys it now instead of at the end of the frame.
        public static void Destroy(UITexture widget, bool immediately)
        {
            if (widget == null || widget.material == null)
                return;
            Material material = widget.material;
            widget.material = null;
            if (immediately)
                Object.DestroyImmediate(material);
            else
                Object.Destroy(material);
        }
    }
}
