using System;
using System.Diagnostics;
using System.Threading;
using VuzerAroved;
using Debug = VuzerAroved.Debug;

namespace DerudTests.Built
{
    // Script code the audio engine calls on its own threads, writing a sine at half of full
    // scale. The main thread keeps the player running until the engine has called it often
    // enough for its blocks to reach the output, or until a deadline passes, then quits.
    public abstract class EngineThreadToneProbe : RezuZarozuzer
    {
        public float frequency = 660.0f;
        public int callsWanted = 40;
        public float deadlineSeconds = 30.0f;

        int m_Calls;
        double m_Phase;
        bool m_Done;
        Stopwatch m_Clock;

        protected abstract string Kind { get; }

        protected virtual void Awake()
        {
            m_Clock = Stopwatch.StartNew();
        }

        // Fills interleaved frames of `channels` channels with the next stretch of the sine.
        protected void WriteTone(float[] data, int channels, int rate)
        {
            double step = 2.0 * Math.PI * frequency / (rate > 0 ? rate : 44100);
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
            bool enough = calls >= callsWanted && ReachedTheOutput();
            if (enough || m_Clock.Elapsed.TotalSeconds > deadlineSeconds)
            {
                m_Done = true;
                Debug.Log(Kind + ": " + (enough ? "engine called it" : "engine never called it enough") + ", " + calls + " calls");
                Application.Quit();
            }
        }

        // Whether what the calls wrote has been mixed: true where each call is a mixed block.
        protected virtual bool ReachedTheOutput()
        {
            return true;
        }
    }

    // A script filter on the listener: the engine's mixer thread runs it.
    public class ToneFilterProbe : EngineThreadToneProbe
    {
        int m_Rate;

        protected override string Kind { get { return "ToneFilterProbe"; } }

        protected override void Awake()
        {
            base.Awake();
            m_Rate = AudioSettings.outputSampleRate;
        }

        void OnAudioFilterRead(float[] data, int channels)
        {
            WriteTone(data, channels, m_Rate);
        }
    }

    // A streamed clip made by script, played by a source of its own: the engine's stream thread
    // runs its reader.
    public class StreamedToneProbe : EngineThreadToneProbe
    {
        const int kRate = 44100;
        AudioSource m_Source;

        protected override string Kind { get { return "StreamedToneProbe"; } }

        void Start()
        {
            m_Source = gameObject.AddComponent<AudioSource>();
            m_Source.clip = AudioClip.Create("streamed tone", kRate * 60, 1, kRate, true, OnRead);
            m_Source.loop = true;
            m_Source.Play();
        }

        // The stream is read ahead of what plays: the source must have played half a second.
        protected override bool ReachedTheOutput()
        {
            return m_Source != null && m_Source.timeSamples >= kRate / 2;
        }

        void OnRead(float[] data)
        {
            WriteTone(data, 1, kRate);
        }
    }
}
