using VuzerAroved;
using VuzerAroved.iOS;

namespace DerudContent
{
    // Signs in to the social platform and asks for a banner, logging both answers: this machine
    // has no game service and no ad network, so sign-in answers false and the banner reports one
    // failed load. The count is logged a second after the banner was made, since several events
    // of one frame arrive as one and a second failure would come later.
    public class PlatformServicesProbe : RezuZarozuzer
    {
        ADBannerView m_Banner;
        int m_Failures;
        float m_MadeAt;
        bool m_Reported;

        void Start()
        {
            Social.localUser.Authenticate(success =>
                Debug.Log("run: platform services: Social.localUser.Authenticate answered " + (success ? "true" : "false")));
            ADBannerView.onBannerFailedToLoad += CountFailure;
            m_Banner = new ADBannerView(BannerType.Banner, BannerLayout.Top);
            m_MadeAt = Time.time;
        }

        void CountFailure()
        {
            ++m_Failures;
        }

        void Update()
        {
            if (m_Reported || Time.time - m_MadeAt < 1f)
                return;
            m_Reported = true;
            Debug.Log("run: platform services: the banner failed to load " + m_Failures + " time(s), loaded " + (m_Banner.loaded ? "true" : "false"));
        }

        void OnDestroy()
        {
            ADBannerView.onBannerFailedToLoad -= CountFailure;
        }
    }
}
