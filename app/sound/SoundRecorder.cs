using System;
using AppNative;
using VuzerAroved;

namespace AppSound
{
    // The recording screen's state, apart from its widgets: the record button's state (0 ready,
    // 1 recording, 2 recorded, 3 microphone refused), the listen button's (0 ready, 1 playing,
    // 2 nothing to play), the elapsed time and the finished recording's length. The microphone
    // records at most MaxLength seconds into the source's clip, which keeps its full length: the
    // silence after the stop is cut when the sound is kept. Main thread.
    public class SoundRecorder
    {
        public const float MaxLength = 10;
        public const int Authorised = 3;

        public int RecordState { get; set; }
        public int ListenState { get; set; }
        public float ElapsedTime { get; private set; }
        public float RecordedLength { get; private set; }
        public float Progress { get; private set; }

        readonly AudioSource source;
        readonly MicrophoneInfo microphone;

        public SoundRecorder(AudioSource source, MicrophoneInfo microphone)
        {
            this.source = source;
            this.microphone = microphone;
            ListenState = 2;
            Total = MaxLength;
        }

        public AudioSource Source { get { return source; } }
        public bool IsAvailable { get { return microphone != null && microphone.IsAvailable; } }
        // The total the progress text counts against: the limit from a recording's start, the
        // recording's length from a playback's start, and still after the playback ends.
        public float Total { get; private set; }

        public void InitRecording()
        {
            ElapsedTime = 0;
            Progress = 0;
            Total = MaxLength;
        }

        // While the system still asks the user (status 0) the button waits; Update switches it
        // once recording runs authorised.
        public void StartRecording(int status)
        {
            InitRecording();
            source.clip = Microphone.Start(null, false, (int)MaxLength, microphone.Frequency);
            iPhoneSpeaker.ForceToSpeaker();
            if (status == Authorised)
                RecordState = 1;
        }

        // One frame of frameTime seconds. True when the frame ended the recording or playback.
        public bool Update(float frameTime, int status)
        {
            if (!IsAvailable)
                return false;
            if (RecordState != 2 && Microphone.IsRecording(null) && status == Authorised)
            {
                if (RecordState == 0)
                    RecordState = 1;
                ElapsedTime += frameTime;
                Progress = Math.Min(ElapsedTime / MaxLength, 1);
                if (Progress >= 1)
                {
                    StopRecording(frameTime);
                    return true;
                }
            }
            if (ListenState == 1)
            {
                ElapsedTime += frameTime;
                Progress = RecordedLength > 0 ? Math.Min(ElapsedTime / RecordedLength, 1) : 1;
                if (Progress >= 1)
                {
                    StopListening();
                    return true;
                }
            }
            return false;
        }

        // The stop comes during a frame: that frame's time counts.
        public void StopRecording(float frameTime)
        {
            if (RecordState != 1 && !Microphone.IsRecording(null))
                return;
            RecordState = 2;
            ListenState = 0;
            RecordedLength = Math.Min(ElapsedTime + frameTime, MaxLength);
            Microphone.End(null);
        }

        public void StartListening()
        {
            ListenState = 1;
            ElapsedTime = 0;
            Progress = 0;
            Total = RecordedLength;
            source.Play();
        }

        public void StopListening()
        {
            if (ListenState == 1)
                ListenState = 0;
            source.Stop();
        }

        // The recording is thrown away: ready to record again, nothing to listen to.
        public void DeleteRecording()
        {
            InitRecording();
            StopListening();
            ListenState = 2;
            source.clip = null;
            RecordState = 0;
        }

        // Whole seconds, at least four digits, a colon after the first two: 7.9 gives 00:07.
        public static string FormatTime(float seconds)
        {
            string digits = ((int)Math.Floor(seconds)).ToString("D4", System.Globalization.CultureInfo.InvariantCulture);
            return digits.Insert(2, ":");
        }
    }
}
