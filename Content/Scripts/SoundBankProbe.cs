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
    // the manager prefab; then a second line walking the app's interface cues against the bank.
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
            // The cue line reads every interface clip.
            if (map != null)
                foreach (AudioClip cue in ItemClips(Controller(map[ESound.Interface])).Values)
                    if (cue != null)
                    {
                        if (cue.loadState != AudioDataLoadState.Loaded)
                            cue.LoadAudioData();
                        clips.Add(cue);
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
            if (map != null)
            {
                UnityLog(CueLine(Controller(map[ESound.Interface])));
                UnityLog(SharedIdLine(map));
            }
        }

        // The banks the app holds at once: the start-up's two with the preview's pair, or with
        // the music screen's bank. An audio ID in two of them plays the first bank's item.
        static readonly ESound[][] LoadedTogether =
        {
            new[] { ESound.Music, ESound.Interface, ESound.FranchiseSounds, ESound.FranchisePreviewMusic },
            new[] { ESound.Music, ESound.Interface, ESound.FranchiseMusic },
        };

        static string SharedIdLine(ESoundBankMap map)
        {
            SortedSet<string> shared = new SortedSet<string>(StringComparer.Ordinal);
            foreach (ESound[] banks in LoadedTogether)
            {
                Dictionary<string, ESound> owners = new Dictionary<string, ESound>();
                foreach (ESound key in banks)
                    foreach (string id in ItemClips(Controller(map[key])).Keys)
                    {
                        ESound owner;
                        if (owners.TryGetValue(id, out owner))
                            shared.Add(id + " (" + owner + ", " + key + ")");
                        else
                            owners.Add(id, key);
                    }
            }
            return "SoundBankProbe: audio IDs in two banks loaded together: " + Listed(new List<string>(shared));
        }

        // Every sound name the app's texts classes hold (a constant whose name ends in "Sound")
        // against the interface bank: the names, then those the bank lacks, those whose clip
        // another name plays too, and those whose clip is silent. Two constants of one name are
        // one cue.
        static string CueLine(AudioController bank)
        {
            SortedSet<string> names = new SortedSet<string>(StringComparer.Ordinal);
            foreach (Type type in typeof(AppUI.AppUiTexts).Assembly.GetTypes())
            {
                if (!type.Name.EndsWith("Texts", StringComparison.Ordinal))
                    continue;
                foreach (System.Reflection.FieldInfo field in type.GetFields(System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.Static))
                    if (field.IsLiteral && field.FieldType == typeof(string) && field.Name.EndsWith("Sound", StringComparison.Ordinal))
                        names.Add((string)field.GetRawConstantValue());
            }
            Dictionary<string, AudioClip> clips = ItemClips(bank);
            List<string> missing = new List<string>(), shared = new List<string>(), silent = new List<string>();
            Dictionary<AudioClip, string> owners = new Dictionary<AudioClip, string>();
            foreach (string name in names)
            {
                AudioClip clip;
                if (!clips.TryGetValue(name, out clip) || clip == null)
                {
                    missing.Add(name);
                    continue;
                }
                string owner;
                if (owners.TryGetValue(clip, out owner))
                    shared.Add(owner + "=" + name);
                else
                    owners.Add(clip, name);
                if (!Sounds(clip))
                    silent.Add(name);
            }
            return "SoundBankProbe: interface cues " + string.Join(" ", new List<string>(names).ToArray()) + "; missing " + Listed(missing) +
                   "; shared " + Listed(shared) + "; silent " + Listed(silent);
        }

        // Each item's first clip by the item's name (the audio ID the app plays it by).
        static Dictionary<string, AudioClip> ItemClips(AudioController bank)
        {
            Dictionary<string, AudioClip> clips = new Dictionary<string, AudioClip>();
            if (bank != null)
                foreach (AudioCategory category in bank.Categories ?? new AudioCategory[0])
                    foreach (AudioItem item in category.AudioItems ?? new AudioItem[0])
                        if (item != null && item.Name != null && !clips.ContainsKey(item.Name))
                            clips.Add(item.Name, item.subItems != null && item.subItems.Length > 0 ? item.subItems[0].Clip : null);
            return clips;
        }

        static string Listed(List<string> names) { return names.Count == 0 ? "none" : string.Join(" ", names.ToArray()); }

        static bool Sounds(AudioClip clip)
        {
            float[] samples = new float[clip.samples * clip.channels];
            if (!clip.GetData(samples, 0))
                return false;
            foreach (float sample in samples)
                if (sample != 0f)
                    return true;
            return false;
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
