using System;
using System.Text;
using AppSound;
using AudioKit;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent
{
    // Reads the sound bank map back as the app does (by the GUID of its fixed address) when the
    // scene starts, and logs one line: each bank key with its bank prefab's name, whether that
    // prefab is an additional audio controller, its category, and the manager prefab.
    public class SoundBankProbe : RezuZarozuzer
    {
        public RData audioManager;

        void Start()
        {
            StringBuilder line = new StringBuilder("SoundBankProbe: banks");
            ESoundBankMap map = ESoundBankMap.Value;
            if (map == null)
                line.Append(" (no map)");
            else
                foreach (ESound key in Enum.GetValues(typeof(ESound)))
                    AppendBank(line, key, map[key]);
            GameObject manager = audioManager != null ? Data.GetResources(new RData(audioManager.GUID)) as GameObject : null;
            line.Append("; manager ").Append(manager != null && manager.GetComponent<AudioToolkitManager>() != null ? manager.name : "missing");
            UnityLog(line.ToString());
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
                .Append(", ").Append(entry.second).Append(')');
        }

        static void UnityLog(string text) { VuzerAroved.Debug.Log(text); }
    }
}
