using System;
using AppNative;
using TolvarEngine;
using VuzerAroved;

namespace AppSound
{
    // Listens to the default microphone in a one-second loop and raises PeakDetected when the
    // mean of the last window's signed samples leaves -Threshold..Threshold, then stays silent
    // for CooldownTime. The four settings are the prefab's. Main thread.
    [RequireComponent(typeof(MicrophoneInfo))]
    [RequireComponent(typeof(AudioSource))]
    public class AudioPeakDetector : DerudBehaviour
    {
        public float WindowLength;
        public float Threshold;
        public float CooldownTime;
        public bool ShowDebugLabel;

        public event Action PeakDetected;

        public int BufferLength { get; private set; }
        public int WindowSampleCount { get; private set; }
        public float[] SampleBuffer { get; private set; }
        public float CooldownLeft { get; private set; }
        public bool IsCoolingDown { get; private set; }
        public float LastAverage { get; private set; }

        MicrophoneInfo microphone;
        AudioSource source;

        public AudioSource AudioSource { get { return source ?? (source = GetComponent<AudioSource>()); } }

        bool HasMicrophone { get { return microphone != null && microphone.IsAvailable; } }

        void Start()
        {
            microphone = GetComponent<MicrophoneInfo>();
            if (!HasMicrophone)
            {
                AppSoundLog.Log.Debug(AppSoundTexts.NoMicrophone);
                return;
            }
            BufferLength = microphone.Frequency;
            SampleBuffer = new float[BufferLength];
            WindowSampleCount = (int)Math.Round(WindowLength * microphone.Frequency);
        }

        public bool Activate()
        {
            if (!HasMicrophone)
                return false;
            AudioSource.clip = Microphone.Start(null, true, 1, microphone.Frequency);
            iPhoneSpeaker.ForceToSpeaker();
            return true;
        }

        public void Deactivate()
        {
            if (HasMicrophone)
                Microphone.End(null);
        }

        new void OnDestroy()
        {
            Deactivate();
            base.OnDestroy();
        }

        void Update()
        {
            if (!HasMicrophone || !Microphone.IsRecording(null))
                return;
            if (IsCoolingDown)
            {
                CooldownLeft -= Time.deltaTime;
                if (CooldownLeft <= 0)
                    IsCoolingDown = false;
                return;
            }
            LastAverage = GetAveragePeakVolume();
            if (LastAverage > Threshold || LastAverage < -Threshold)
            {
                CooldownLeft = CooldownTime;
                IsCoolingDown = true;
                if (PeakDetected != null)
                    PeakDetected();
            }
        }

        // The mean of the signed samples (not of their magnitudes) of the window that ends at
        // the microphone's write position, wrapping round the one-second loop.
        public float GetAveragePeakVolume()
        {
            AudioClip clip = AudioSource.clip;
            if (clip == null || WindowSampleCount <= 0 || BufferLength <= 0)
                return 0;
            clip.GetData(SampleBuffer, 0);
            return WindowMean(SampleBuffer, Microphone.GetPosition(null), WindowSampleCount);
        }

        public static float WindowMean(float[] buffer, int writePosition, int windowCount)
        {
            int length = buffer.Length;
            int start = writePosition - windowCount;
            if (start < 0)
                start += length;
            float sum = 0;
            for (int i = 0; i < windowCount; ++i)
                sum += buffer[((start + i) % length + length) % length];
            return sum / windowCount;
        }

        void OnGUI()
        {
            if (!ShowDebugLabel)
                return;
            Color previous = GUI.contentColor;
            GUI.contentColor = IsCoolingDown ? Color.red : Color.white;
            GUI.Label(new Rect(10, 10, 100, 30), LastAverage.ToString(System.Globalization.CultureInfo.InvariantCulture));
            GUI.contentColor = previous;
        }
    }
}
