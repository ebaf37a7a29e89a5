using VuzerAroved;

namespace DerudContent
{
    // The demo scene's recorder: records one second from the default microphone, rebuilds the
    // recording as a clip of its own (AudioClip.Create and SetData, as the app keeps its
    // recordings) and plays that clip half a second later on the DSP clock, through a source of
    // its own next to the listener. A run without a microphone logs it and does nothing.
    public class MicrophoneDemo : RezuZarozuzer
    {
        public int recordSeconds = 1;
        public int frequency = 44100;
        public double playbackDelay = 0.5;

        AudioClip m_Recording;
        bool m_Played;

        void Start()
        {
            if (Microphone.devices.Length == 0)
            {
                Debug.Log("MicrophoneDemo: no microphone, nothing recorded");
                enabled = false;
                return;
            }
            m_Recording = Microphone.Start(null, false, recordSeconds, frequency);
            if (m_Recording == null)
            {
                Debug.Log("MicrophoneDemo: the microphone did not start");
                enabled = false;
                return;
            }
            Debug.Log("MicrophoneDemo: recording " + recordSeconds + " s from \"" + Microphone.devices[0] + "\"");
        }

        void Update()
        {
            if (m_Played || m_Recording == null || Microphone.IsRecording(null))
                return;
            m_Played = true;
            float[] samples = new float[m_Recording.samples * m_Recording.channels];
            m_Recording.GetData(samples, 0);
            AudioClip copy = AudioClip.Create("Recording", m_Recording.samples, m_Recording.channels, m_Recording.frequency, false);
            copy.SetData(samples, 0);

            GameObject player = new GameObject("Recording Player");
            player.transform.position = transform.position;
            AudioSource source = player.AddComponent<AudioSource>();
            source.spatialBlend = 0.0f;
            source.clip = copy;
            double start = AudioSettings.dspTime + playbackDelay;
            source.PlayScheduled(start);
            Debug.Log("MicrophoneDemo: " + m_Recording.samples + " samples recorded, playing at DSP time " + start.ToString("F3", System.Globalization.CultureInfo.InvariantCulture));
        }
    }
}
