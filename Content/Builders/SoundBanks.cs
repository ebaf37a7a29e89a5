using AppSound;
using AudioKit;
using DerudBuilding;
using TolvarEngine;
using VuzerAroved;

namespace DerudContent.Builders
{
    // The app's sound banks: one prefab per bank key ("Sound/Banks/<key>"), an additional audio
    // controller with one category named after the bank's volume category; the bank map
    // ("Sound/ESoundBankMap", the address whose MD5 ESoundBankMap looks the asset up by) from
    // each key to its bank and category; and the audio manager's prefab
    // ("Managers/AudioToolkitManager"), whose main bank it makes itself at start. The banks'
    // clips join them as the library's sounds are made. A probe in the engine demo reads them back.
    public class SoundBanks : IContentBuilder
    {
        public const string BankFolder = "Sound/Banks/";
        public const string ManagerPath = "Managers/AudioToolkitManager";

        public int Order { get { return 1; } }

        public void Build()
        {
            ESoundBankMap map = ScriptableObject.CreateInstance<ESoundBankMap>();
            map.name = ESoundBankMap.AssetName;
            foreach (ESound key in System.Enum.GetValues(typeof(ESound)))
            {
                ESoundCategory category = (ESoundCategory)(int)key;
                map.Set(key, new RDataAndSoundCategory { first = AddBank(key, category), second = category });
            }
            ContentBuild.AddResource(ESoundBankMap.AssetFolder + "/" + ESoundBankMap.AssetName, map);

            GameObject manager = ContentBuild.CreateRoot("AudioToolkitManager");
            manager.AddComponent<AudioToolkitManager>();
            ContentBuild.AddResource(ManagerPath, manager);

            GameObject probe = ContentBuild.CreateRoot("SoundBankProbe");
            probe.AddComponent<SoundBankProbe>().audioManager = ContentBuild.Reference(ManagerPath, typeof(GameObject));
            ContentBuild.AddSceneRoot(EngineDemo.Scene, probe);
        }

        static RData AddBank(ESound key, ESoundCategory category)
        {
            string path = BankFolder + key;
            GameObject root = ContentBuild.CreateRoot(key + "Bank");
            AudioController bank = root.AddComponent<AudioController>();
            bank.isAdditionalAudioController = true;
            bank.Categories = new[] { new AudioCategory { Name = category.ToString(), AudioItems = new AudioItem[0] } };
            ContentBuild.AddResource(path, root);
            return ContentBuild.Reference(path, typeof(GameObject));
        }
    }
}
