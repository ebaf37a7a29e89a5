using System.IO;
using System.Runtime.InteropServices;
using VuzerAroved;

namespace DerudContent
{
    // The share sheet's scene (build.json's scene 27, run by Tools/SceneRuns' tests): at frame
    // `shareFrame` it writes `fileName` into the temporary cache folder and asks the interaction
    // library for the share sheet over it, and after each answer it asks again `againAfter`
    // frames later, until `sheets` sheets were answered: `quitAfter` frames after that the
    // application quits, so a run ends once the sheets were answered, however long the answers
    // took, and still shows a few frames without a sheet. Its object is named
    // "NativeInteractionManager", so the library's answers ("AddFileToGalleryCompleted") come to
    // it. Each step logs a "ShareSheetProbe:" line with the frame.
    public class ShareSheetProbe : RezuZarozuzer
    {
        public int shareFrame = 10;
        public int sheets = 2;
        public int againAfter = 10;
        public int quitAfter = 120;
        public string fileName = "Shared Notes.txt";

        int m_Asked;
        int m_Answered;
        int m_AskAt = -1;
        int m_QuitAt = -1;

        [DllImport("__Internal", EntryPoint = "ShowShareInteractionMenu")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool ShowShareInteractionMenu([MarshalAs(UnmanagedType.LPUTF8Str)] string path,
                                                    [MarshalAs(UnmanagedType.LPUTF8Str)] string excludedActivityTypes);

        void Start() { m_AskAt = shareFrame; }

        void Update()
        {
            int frame = Time.frameCount;
            if (m_QuitAt >= 0 && frame >= m_QuitAt)
            {
                m_QuitAt = -1;
                Debug.Log("ShareSheetProbe: frame " + frame + ": quitting");
                Application.Quit();
            }
            if (m_AskAt < 0 || frame < m_AskAt)
                return;
            m_AskAt = -1;
            string path = Path.Combine(Application.temporaryCachePath, fileName);
            Directory.CreateDirectory(Application.temporaryCachePath);
            File.WriteAllText(path, "Notes to share\n");
            ++m_Asked;
            bool shown = ShowShareInteractionMenu(path, "");
            Debug.Log("ShareSheetProbe: frame " + frame + ": sheet " + m_Asked + " for " + fileName + (shown ? " shown" : " refused"));
        }

        // The library's answer: the activity's type, "failure" or "cancel".
        public void AddFileToGalleryCompleted(string answer)
        {
            Debug.Log("ShareSheetProbe: frame " + Time.frameCount + ": answered " + answer);
            if (++m_Answered >= sheets)
            {
                Debug.Log("ShareSheetProbe: every sheet answered");
                m_QuitAt = Time.frameCount + quitAfter;
            }
            else if (m_Asked < sheets)
                m_AskAt = Time.frameCount + againAfter;
        }
    }
}
