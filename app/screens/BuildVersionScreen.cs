using AppNative;
using AppUI;

namespace AppScreens
{
    // An overlay label with the bundle version as the device gives it.
    public class BuildVersionScreen : ZELScreen
    {
        public UILabel versionLabel;

        protected override void Start()
        {
            base.Start();
            if (versionLabel != null)
                versionLabel.text = NativeFunctions.GetBundleVersion();
        }
    }
}
