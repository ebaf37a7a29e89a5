using System;
using App;
using AudioKit;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AudioKitTests
{
    // A primary controller with one pooled audio object prefab over the non-real-time output:
    // 48000 Hz, 480 samples (10 ms) per frame. The kit's wall clock is a hand-stepped source
    // that only grows (across tests too), moved by exactly one frame per Step.
    public abstract class AudioKitFixture : KitFixture
    {
        protected const int kRate = 48000;
        protected const int kFramesPerStep = 480;
        protected const float kStep = 0.01f;

        static double clock = 1000;
        protected AudioController controller;
        protected GameObject prefab;
        protected AudioCategory category;

        protected static void AdvanceClock(double seconds) { clock += seconds; }
        protected static void SetClock(double seconds) { clock = seconds; }
        protected static double Clock { get { return clock; } }

        [SetUp]
        public void StartKit()
        {
            Engine.EnsureApplicationManagers();
            Assert.IsTrue(Engine.StartAudio(kRate, kFramesPerStep));
            SystemTime.SetSource(() => clock);
            prefab = Make("audio object");
            prefab.AddComponent<AudioSource>().playOnAwake = false;
            Add<PoolableObject>(prefab);
            Add<AudioObject>(prefab);
            GameObject holder = Make("audio controller");
            holder.SetActive(false);
            controller = Add<AudioController>(holder);
            controller.AudioObjectPrefab = prefab;
            category = new AudioCategory(controller) { Name = "Effects", AudioItems = new AudioItem[0] };
            controller.Categories = new[] { category };
            holder.SetActive(true);
            Assert.AreSame(controller, AudioController.Instance);
            Engine.TakeAudioOutput(new float[2 * kFramesPerStep * 8]);
        }

        [TearDown]
        public void StopKit()
        {
            foreach (AudioObject audioObject in Object.FindObjectsOfType(typeof(AudioObject)))
                Object.DestroyImmediate(audioObject.gameObject);
            foreach (ObjectPool pool in ObjectPoolController.Pools.Values)
                DestroyPooled(pool);
            ObjectPoolController.Pools.Clear();
            DestroyMade();
            Engine.StopAudio();
            SystemTime.SetSource(null);
        }

        // Free instances and their holder go with the test's prefab.
        static void DestroyPooled(ObjectPool pool)
        {
            if (pool.PooledObjects == null)
                return;
            foreach (PoolableObject instance in new System.Collections.Generic.List<PoolableObject>(pool.PooledObjects))
            {
                if (instance == null)
                    continue;
                Transform holder = instance.IsDeactivated() ? instance.transform.parent : null;
                Object.DestroyImmediate(instance.gameObject);
                if (holder != null)
                    Object.DestroyImmediate(holder.gameObject);
            }
        }

        // One frame: the mixer renders 10 ms, the wall clock moves 10 ms, scripts update.
        protected static void Step(int frames)
        {
            for (int i = 0; i < frames; ++i)
            {
                Engine.StepAudioFrames(1);
                clock += kStep;
                Engine.RunScriptFrames(1, kStep);
            }
        }

        // The mixed output (stereo, interleaved) of `frames` steps.
        protected static float[] Render(int frames)
        {
            float[] all = new float[2 * kFramesPerStep * (frames + 1)];
            float[] block = new float[2 * kFramesPerStep * 8];
            Engine.TakeAudioOutput(block);
            int total = 0;
            for (int i = 0; i < frames; ++i)
            {
                Step(1);
                int got = Engine.TakeAudioOutput(block);
                Array.Copy(block, 0, all, total * 2, got * 2);
                total += got;
            }
            float[] result = new float[total * 2];
            Array.Copy(all, result, total * 2);
            return result;
        }

        protected static double Rms(float[] samples, int firstFrame, int frames)
        {
            double sum = 0;
            for (int i = firstFrame * 2; i < (firstFrame + frames) * 2; ++i)
                sum += (double)samples[i] * samples[i];
            return Math.Sqrt(sum / (frames * 2));
        }

        protected static int FirstFrameAbove(float[] samples, int from, float level)
        {
            for (int f = from; f * 2 < samples.Length; ++f)
                if (Math.Abs(samples[f * 2]) > level)
                    return f;
            return -1;
        }

        protected static AudioClip ConstantClip(string name, float seconds, float level)
        {
            int frames = (int)(seconds * kRate);
            AudioClip clip = AudioClip.Create(name, frames, 1, kRate, false);
            float[] data = new float[frames];
            for (int i = 0; i < frames; ++i)
                data[i] = level;
            Assert.IsTrue(clip.SetData(data, 0));
            return clip;
        }

        protected static AudioClip NoiseClip(string name, float seconds, float level, int seed)
        {
            int frames = (int)(seconds * kRate);
            AudioClip clip = AudioClip.Create(name, frames, 1, kRate, false);
            float[] data = new float[frames];
            System.Random random = new System.Random(seed);
            for (int i = 0; i < frames; ++i)
                data[i] = level * (float)(random.NextDouble() * 2 - 1);
            Assert.IsTrue(clip.SetData(data, 0));
            return clip;
        }

        protected AudioItem Item(string name, params AudioClip[] clips)
        {
            AudioItem item = new AudioItem { Name = name, subItems = new AudioSubItem[clips.Length] };
            for (int i = 0; i < clips.Length; ++i)
                item.subItems[i] = new AudioSubItem { Clip = clips[i] };
            AudioController.AddToCategory(category, item);
            return item;
        }

        protected AudioObject PlayHere(string id, float volume)
        {
            return AudioController.Play(id, Vector3.zero, null, volume, 0, 0);
        }
    }
}
