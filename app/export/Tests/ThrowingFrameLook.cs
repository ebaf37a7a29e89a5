using System;
using AppExport;
using VuzerAroved;

namespace AppExportTests
{
    // A frame look that throws on the movie's second frame, as a damaged frame could.
    public class ThrowingFrameLook : IFrameLook
    {
        int loads;
        public void ClearAllTextFields() { }
        public void LoadFrameTextFields(int frameId, GameObject parent)
        {
            if (++loads == 2)
                throw new InvalidOperationException("the second frame");
        }
        public void RefreshAll() { }
        public void ApplyFilter(int filterId, UITexture filterTexture, UITexture filterOverlayTexture) { }
        public void SetAdjustments(Material material, float brightness, float contrast, float hue, float saturation) { }
        public void Reset() { }
    }
}
