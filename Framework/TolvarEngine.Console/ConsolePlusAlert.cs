using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VuzerAroved;

namespace TolvarEngine
{
    // A banner showing each error and fatal message for ten seconds, in arrival order, with
    // dismiss, hold and open-console buttons. Hidden, and not moving on, while the console is open.
    public class ConsolePlusAlert : MonoSingleton<ConsolePlusAlert>
    {
        public const float ShowSeconds = 10f;
        const int ErrorLevelIndex = 3;
        const int FatalLevelIndex = 4;

        static Color colorAlertText = Color.red;

        float buttonSize = Screen.height * 0.1f;
        float panelHeight = Screen.height * 0.3f;
        float panelWidth = Screen.width;
        int currentIndex = -1;
        float elapsed = ShowSeconds;
        bool pinned;
        List<string> messages = new List<string>(256);
        Vector2 scrollPosition = new Vector2(1f, 1f);
        float startTime;

        public static void ActivateAlertError(bool activate, bool forceInEditor)
        {
            DebugViewActivation.Activate<ConsolePlusAlert>(activate, forceInEditor, ConsoleTexts.AlertObjectName);
        }

        public static Color ColorAlertText { set { colorAlertText = value; } }

        public int CurrentIndex { get { return currentIndex; } }
        public bool Pinned { get { return pinned; } }
        public bool Showing { get { return elapsed < ShowSeconds || pinned; } }
        public int MessageCount { get { return messages.Count; } }
        public string CurrentMessage { get { return currentIndex >= 0 && currentIndex < messages.Count ? messages[currentIndex] : null; } }

        protected override void Init()
        {
            LoggingListener.SubscribeToLoggingEvents(OnNewLoggingEvent);
            foreach (ConsolePlusEvent record in LoggingListener.GetHistory())
                OnNewLoggingEvent(this, record);
            if (Application.isPlaying)
                DontDestroyOnLoad(gameObject);
        }

        public void OnNewLoggingEvent(object sender, ConsolePlusEvent record)
        {
            if (record.LevelIndex != ErrorLevelIndex && record.LevelIndex != FatalLevelIndex)
                return;
            StringBuilder builder = new StringBuilder();
            ConsolePlusRendering.RenderLaidOutMessage(builder, record);
            if (record.LocationInformation != null)
                ConsolePlusRendering.RenderStackFrames(builder, record, true, true);
            messages.Add(builder.ToString());
        }

        void Update()
        {
            if (elapsed >= ShowSeconds && !pinned && currentIndex < messages.Count - 1)
            {
                elapsed = 0f;
                startTime = Time.realtimeSinceStartup;
                currentIndex++;
            }
        }

        // The buttons, so that tests and the drawing press them the same way.
        public void Dismiss()
        {
            elapsed = ShowSeconds;
            pinned = false;
        }

        public void Hold() { pinned = true; }

        public static void OpenConsole() { ConsolePlusScreen.ActivateDebuggerDevice(true, true); }

        void OnGUI()
        {
            if (!Showing || ConsolePlusScreen.IsInstantiated)
                return;
            elapsed = Time.realtimeSinceStartup - startTime;
            GUIStyle style = new GUIStyle();
            style.fontStyle = FontStyle.Bold;
            style.fontSize = 18;
            style.normal.textColor = colorAlertText;
            GUILayout.BeginHorizontal(GUI.skin.box, GUILayout.Height(panelHeight), GUILayout.Width(panelWidth));
            GUILayout.BeginVertical();
            GUILayout.Label((currentIndex + 1).ToString(CultureInfo.CurrentCulture) + ConsoleTexts.AlertCounterSeparator +
                            messages.Count.ToString(CultureInfo.CurrentCulture), style);
            GUILayout.FlexibleSpace();
            GUIStyle button = GUI.skin.button;
            if (GUILayout.Button(ConsoleTexts.DismissLabel, button, GUILayout.Width(buttonSize), GUILayout.Height(buttonSize)))
                Dismiss();
            if (!pinned)
            {
                string remaining = (ShowSeconds - elapsed).ToString(ConsoleTexts.RemainingFormat, CultureInfo.CurrentCulture);
                if (GUILayout.Button(remaining, button, GUILayout.Width(buttonSize), GUILayout.Height(buttonSize)))
                    Hold();
            }
            if (pinned)
            {
                if (GUILayout.Button(ConsoleTexts.TabLabels[0], button, GUILayout.Width(buttonSize), GUILayout.Height(buttonSize)))
                    OpenConsole();
            }
            GUILayout.EndVertical();
            style.fontSize = 15;
            scrollPosition = GUILayout.BeginScrollView(scrollPosition);
            if (currentIndex >= 0 && currentIndex < messages.Count)
            {
                foreach (string piece in LogMessageUtils.Crop(messages[currentIndex]))
                    GUILayout.Label(piece, style);
            }
            GUILayout.EndScrollView();
            GUILayout.EndHorizontal();
        }

        protected new void OnDestroy()
        {
            LoggingListener.UnsubscribeFromLoggingEvents(OnNewLoggingEvent);
            if (messages != null)
                messages.Clear();
            messages = null;
            base.OnDestroy();
        }
    }
}
