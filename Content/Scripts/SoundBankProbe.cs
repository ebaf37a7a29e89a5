using System;
using System.Collections;
using System.Collections.Generic;
using System.Text;
using AppSound;
using AudioKit;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads the sound bank map back as the app does (by the GUID of its fixed address) when the
    // scene starts, and logs one line: each bank key with its bank prefab's name, whether that
    // prefab is an additional audio controller, its category, its item count and first clip, and
    // the manager prefab.
    public class SoundBankProbe : RezuZarozuzer
    {
        public RData audioManager;

        // The clips load in the background: the line waits for them (a bounded number of frames).
        IEnumerator Start()
        {
            ESoundBankMap map = ESoundBankMap.Value;
            List<AudioClip> clips = new List<AudioClip>();
            if (map != null)
                foreach (ESound key in Enum.GetValues(typeof(ESound)))
                {
                    AudioClip clip = FirstClip(Controller(map[key]));
                    if (clip != null && clip.loadState != AudioDataLoadState.Loaded)
                        clip.LoadAudioData();
                    clips.Add(clip);
                }
            for (int frame = 0; frame < 600 && clips.Exists(c => c != null && c.loadState == AudioDataLoadState.Loading); ++frame)
                yield return null;
            StringBuilder line = new StringBuilder("SoundBankProbe: banks");
            if (map == null)
                line.Append(" (no map)");
            else
                foreach (ESound key in Enum.GetValues(typeof(ESound)))
                    AppendBank(line, key, map[key]);
            GameObject manager = audioManager != null ? Data.GetResources(new RData(audioManager.GUID)) as GameObject : null;
            line.Append("; manager ").Append(manager != null && manager.GetComponent<AudioToolkitManager>() != null ? manager.name : "missing");
            UnityLog(line.ToString());
        }

        static AudioController Controller(RDataAndSoundCategory entry)
        {
            GameObject bank = entry != null && entry.first != null ? Data.GetResources(new RData(entry.first.GUID)) as GameObject : null;
            return bank != null ? bank.GetComponent<AudioController>() : null;
        }

        static AudioClip FirstClip(AudioController controller)
        {
            if (controller == null)
                return null;
            foreach (AudioCategory category in controller.Categories ?? new AudioCategory[0])
                foreach (AudioItem item in category.AudioItems ?? new AudioItem[0])
                    if (item.subItems != null && item.subItems.Length > 0 && item.subItems[0].Clip != null)
                        return item.subItems[0].Clip;
            return null;
        }

        static void AppendBank(StringBuilder line, ESound key, RDataAndSoundCategory entry)
        {
            line.Append(' ').Append((int)key).Append('=');
            GameObject bank = entry != null && entry.first != null ? Data.GetResources(new RData(entry.first.GUID)) as GameObject : null;
            AudioController controller = bank != null ? bank.GetComponent<AudioController>() : null;
            if (controller == null)
            {
                line.Append("missing");
                return;
            }
            line.Append(bank.name).Append('(').Append(controller.isAdditionalAudioController ? "additional" : "primary")
                .Append(", ").Append(entry.second);
            AppendFirstClip(line, controller);
            line.Append(')');
        }

        // The bank's item count and its first clip as the player decoded it: a clip whose samples
        // are all zero (or unreadable) would play silence.
        static void AppendFirstClip(StringBuilder line, AudioController controller)
        {
            int items = 0;
            foreach (AudioCategory category in controller.Categories ?? new AudioCategory[0])
                items += category.AudioItems != null ? category.AudioItems.Length : 0;
            line.Append(", ").Append(items).Append(" items");
            AudioClip first = FirstClip(controller);
            if (first == null)
                return;
            float[] samples = new float[first.samples * first.channels];
            bool read = first.GetData(samples, 0);
            float peak = 0;
            foreach (float sample in samples)
                peak = Math.Max(peak, Math.Abs(sample));
            line.Append(", ").Append(first.name).Append(' ').Append(first.samples).Append(" samples at ").Append(first.frequency).Append(" Hz, ")
                .Append(read && peak > 0 ? "sounding" : "silent");
        }

        static void UnityLog(string text) { VuzerAroved.Debug.Log(text); }
    }
}
