using DerudBuilding;
using GestureKitScripts;

namespace DerudContent.Builders
{
    // Within a frame the gesture kit's scripts run in the order its design expects: the input
    // providers refresh, then the kit updates the finger slots, then the cluster manager groups
    // them, then recognizers and detectors (order 0) read the same fingers. Runs before the
    // builders that make gesture components.
    public class GestureFrameOrder : IContentBuilder
    {
        public const int ProviderOrder = -300;
        public const int KitOrder = -200;
        public const int ClusterOrder = -100;

        public int Order { get { return -1000; } }

        public void Build()
        {
            ContentBuild.SetScriptExecutionOrder(typeof(FGTouchInputProvider), ProviderOrder);
            ContentBuild.SetScriptExecutionOrder(typeof(FGMouseInputProvider), ProviderOrder);
            ContentBuild.SetScriptExecutionOrder(typeof(GestureKit), KitOrder);
            ContentBuild.SetScriptExecutionOrder(typeof(FingerClusterManager), ClusterOrder);
        }
    }
}
