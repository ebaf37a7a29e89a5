using VuzerAroved;
using VuzerAroved.iOS;

namespace DerudContent
{
    // The handheld demo's scene (build.json's scene 5): logs the device generation the gesture kit
    // reads, then at frame `movieFrame` plays `moviePath` (under the data folder's Raw/) full screen
    // as the movie manager plays a finished movie. The call returns at once and the shell pauses
    // the engine until the movie ends, so no frame runs while it plays: the next Update after the
    // call is the first frame after the resume, which it logs with the frame count.
    public class HandheldDemo : RezuZarozuzer
    {
        public string moviePath = "HandheldDemo.mov";
        public int movieFrame = 10;

        int m_PlayedAt = -1;
        bool m_ResumeLogged;

        void Start()
        {
            DeviceGeneration generation = Device.generation;
            Debug.Log("HandheldDemo: Device.generation is " + generation + " (" + (int)generation + "), as the gesture kit reads it");
        }

        void Update()
        {
            int frame = Time.frameCount;
            if (m_PlayedAt < 0 && frame >= movieFrame)
                PlayMovie(frame);
            else if (m_PlayedAt >= 0 && !m_ResumeLogged)
            {
                m_ResumeLogged = true;
                Debug.Log("HandheldDemo: frame " + frame + ": running again after the movie (" + (frame - m_PlayedAt - 1) +
                          " frames ran while it played)");
            }
        }

        void PlayMovie(int frame)
        {
            m_PlayedAt = frame;
            Debug.Log("HandheldDemo: frame " + frame + ": playing " + moviePath + " full screen");
            bool returned = Handheld.PlayFullScreenMovie(moviePath, Color.black, FullScreenMovieControlMode.Full,
                                                         FullScreenMovieScalingMode.AspectFit);
            Debug.Log("HandheldDemo: frame " + frame + ": PlayFullScreenMovie returned " + returned + " at once");
        }
    }
}
