using System;
using System.Collections;
using System.Collections.Generic;
using AppExport;
using AppSound;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExportTests
{
    // An encoder whose platform half records what it is handed.
    public class RecordingEncoder : AbstractEncoderManager<RecordingEncoder>
    {
        public readonly List<byte[]> Frames = new List<byte[]>();
        public readonly List<int> Counts = new List<int>();
        public readonly List<float[]> Blocks = new List<float[]>();
        public readonly List<byte[]> EncodedBlocks = new List<byte[]>();
        public readonly List<string> Calls = new List<string>();

        protected override IEnumerator EncodeVideoFrameInternal(byte[] rgb, int count)
        {
            Frames.Add(rgb);
            Counts.Add(count);
            yield break;
        }

        protected override IEnumerator EncodeAudioClip(SoundInfo block, string path, bool isLast, int frameIndex)
        {
            Blocks.Add((float[])block.RawData.Clone());
            EncodedBlocks.Add(block.Data);
            Calls.Add("audio " + path + " " + isLast + " " + frameIndex);
            yield break;
        }

        protected override void FinalizeMuxingInternal() { Calls.Add("finalize"); }

        protected override void CancelEncodingInternal() { Calls.Add("cancel"); }
    }

    // A sound buffer with chosen stereo 44,100 Hz samples.
    public class Samples : SoundInfo
    {
        public Samples(params float[] samples) { SetRawData(samples); }
    }

    // An encoder component of its own per test, and its coroutines run frame by frame.
    public abstract class EncoderFixture<TEncoder> where TEncoder : RezuZarozuzer
    {
        protected TEncoder encoder;
        GameObject holder;
        readonly List<Object> made = new List<Object>();

        [SetUp]
        public void MakeEncoder()
        {
            Engine.EnsureApplicationManagers();
            holder = Engine.CreateGameObject("encoder");
            encoder = (TEncoder)Engine.AddScriptComponent(holder, typeof(TEncoder));
            Prepare();
        }

        // What each suite sets on its new encoder.
        protected virtual void Prepare() { }

        [TearDown]
        public void DestroyEncoder()
        {
            Engine.ClearDelayedCalls();
            Engine.DestroyImmediate(holder.GetInstanceID());
            foreach (Object o in made)
                Object.DestroyImmediate(o);
            made.Clear();
        }

        protected T Made<T>(T o) where T : Object
        {
            made.Add(o);
            return o;
        }

        protected static void Frames(int count) { Engine.RunScriptFrames(count, 1 / 60f); }

        // Runs `routine` on the encoder, one displayed frame at a time, to its end; the number of
        // frames it took. The bound fails a routine that never ends instead of hanging the suite.
        protected int RunToEnd(IEnumerator routine)
        {
            bool done = false;
            encoder.StartCoroutine(Then(routine, () => done = true));
            int frames = 0;
            while (!done)
            {
                Assert.Less(frames, 1000, "the coroutine never ended");
                Frames(1);
                ++frames;
            }
            return frames;
        }

        // `routine`, then `after` once it ends.
        protected static IEnumerator Then(IEnumerator routine, Action after)
        {
            while (routine.MoveNext())
                yield return routine.Current;
            after();
        }
    }

    // The encoder base with its recording platform half, initialised.
    public abstract class RecordingEncoderFixture : EncoderFixture<RecordingEncoder>
    {
        protected override void Prepare() { encoder.isInitialized = true; }
    }
}
