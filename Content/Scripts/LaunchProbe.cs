using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Waits for the manager launcher as the app's start-up component does: goes on at once when
    // the managers are up, else subscribes to the launch and unsubscribes in the handler. Logs
    // the frame the launch was seen in.
    public class LaunchProbe : RezuZarozuzer
    {
        void Start()
        {
#pragma warning disable 618
            ManagerLauncher launcher = ManagerLauncher.IsInstantiated ? ManagerLauncher.Instance : null;
            if (launcher != null && launcher.IsInit)
                OnLaunched();
            else
                ManagerLauncher.OnManagersLaunched += OnLaunched;
#pragma warning restore 618
        }

        void OnLaunched()
        {
#pragma warning disable 618
            ManagerLauncher.OnManagersLaunched -= OnLaunched;
#pragma warning restore 618
            VuzerAroved.Debug.Log("LaunchProbe: managers launched at frame " + Time.frameCount);
        }
    }
}
