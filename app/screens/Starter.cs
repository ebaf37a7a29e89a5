using AppNative;
using AppSound;
using AppUI;
using TolvarEngine;

namespace AppScreens
{
    // The first scene's start: waits for the managers, loads the music bank, then the interface
    // bank, and only then opens the main menu. The two loads never overlap.
    public class Starter : DerudBehaviour
    {
#pragma warning disable 618
        void Start()
        {
            if (ManagerLauncher.IsInstantiated && ManagerLauncher.Instance.IsInit)
                ManagerLauncher_OnManagersLaunched();
            else
                ManagerLauncher.OnManagersLaunched += ManagerLauncher_OnManagersLaunched;
            iPhoneSpeaker.ForceToSpeaker();
        }

        void ManagerLauncher_OnManagersLaunched()
        {
            ManagerLauncher.OnManagersLaunched -= ManagerLauncher_OnManagersLaunched;
            LoadMusicSoundBank();
        }

        new void OnDestroy()
        {
            ManagerLauncher.OnManagersLaunched -= ManagerLauncher_OnManagersLaunched;
            base.OnDestroy();
        }
#pragma warning restore 618

        void LoadMusicSoundBank()
        {
            SoundMenus.LoadBank(ESound.Music, OnMusicSoundBankLoaded);
        }

        void OnMusicSoundBankLoaded(RData bank) { LoadSFXSoundBank(); }

        void LoadSFXSoundBank()
        {
            SoundMenus.LoadBank(ESound.Interface, OnSFXSoundBankLoaded);
        }

        void OnSFXSoundBankLoaded(RData bank)
        {
            ScreenManager.Instance.ChangeScreen(EScreen.MAIN_MENU.ToRData());
        }
    }
}
