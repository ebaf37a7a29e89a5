using VuzerAroved;
using VuzerAroved.UI;

namespace VuzerArovedUITests
{
    // A plain quad that masks and rect masks act on.
    public class TestMaskable : MaskableGraphic
    {
        public int culledChanges;

        protected TestMaskable()
        {
            useLegacyMeshGeneration = false;
        }

        protected override void OnEnable()
        {
            base.OnEnable();
            onCullStateChanged.AddListener(c => culledChanges++);
        }
    }
}
