using System;
using System.Diagnostics;
using System.Threading;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

namespace DerudTests.Built
{
    // A script filter on the listener that replaces what passes through it with a sine. The main
    // thread keeps the player running until the audio engine has called the filter often enough
    // for its blocks to reach the output, or until a deadline passes, then quits.
    public class ToneFilterProbe : RezuZarozuzer
    {
        public float frequency = 660.0f;
        public int blocksWanted = 40;
        public float deadlineSeconds = 30.0f;

        int m_Calls;
        double m_Phase;
        int m_Rate;
        bool m_Done;
        Stopwatch m_Clock;

        void Awake()
        {
            m_Rate = AudioSettings.outputSampleRate;
            m_Clock = Stopwatch.StartNew();
        }

        void OnAudioFilterRead(float[] data, int channels)
        {
            double step = 2.0 * Math.PI * frequency / (m_Rate > 0 ? m_Rate : 44100);
            for (int i = 0; i + channels <= data.Length; i += channels)
            {
                float value = (float)(0.5 * Math.Sin(m_Phase));
                for (int c = 0; c < channels; ++c)
                    data[i + c] = value;
                m_Phase += step;
            }
            Interlocked.Increment(ref m_Calls);
        }

        void Update()
        {
            if (m_Done)
                return;
            int calls = Interlocked.CompareExchange(ref m_Calls, 0, 0);
            if (calls >= blocksWanted || m_Clock.Elapsed.TotalSeconds > deadlineSeconds)
            {
                m_Done = true;
                Debug.Log("ToneFilterProbe: " + (calls >= blocksWanted ? "filter ran" : "filter never ran enough") + ", " + calls + " blocks");
                Application.Quit();
            }
        }
    }
}
