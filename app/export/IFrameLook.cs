using VuzerAroved;

namespace AppExport
{
    // What the export asks of the editing side to dress a frame as the player shows it: the
    // frame's text fields, the movie's colour filter and the picture's adjustments. Main thread
    // only.
    public interface IFrameLook
    {
        void ClearAllTextFields();
        void LoadFrameTextFields(int frameId, GameObject parent);
        void RefreshAll();
        // Gives `filterTexture` a new material of the filter's shader and puts the filter's own
        // texture on `filterOverlayTexture`.
        void ApplyFilter(int filterId, UITexture filterTexture, UITexture filterOverlayTexture);
        void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation);
        void Reset();
    }

    // The look of a project without text fields or filters: the picture under its own
    // adjustments, which need no editing manager.
    public class PlainFrameLook : IFrameLook
    {
        public void ClearAllTextFields() { }
        public void LoadFrameTextFields(int frameId, GameObject parent) { }
        public void RefreshAll() { }
        public void ApplyFilter(int filterId, UITexture filterTexture, UITexture filterOverlayTexture) { }

        public void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation)
        {
            AppEdit.AdjustEffectController.SetAdjustments(material, brightness, contrast, hue, saturation);
        }

        public void Reset() { }
    }
}
