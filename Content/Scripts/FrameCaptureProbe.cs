using VuzerAroved;

namespace DerudContent
{
    // Asks once, at frame 60, for the presented frame to be saved as "frame.png" in the persistent
    // folder: the shell writes it before the next present (the engine demo's test checks it there).
    public class FrameCaptureProbe : RezuZarozuzer
    {
        const int kCaptureFrame = 60;
        bool m_Asked;

        void Update()
        {
            if (m_Asked || Time.frameCount < kCaptureFrame)
                return;
            m_Asked = true;
            Application.CaptureScreenshot("frame.png");
            VuzerAroved.Debug.Log("FrameCaptureProbe: frame " + Time.frameCount + " asked to be saved as frame.png");
        }
    }
}
