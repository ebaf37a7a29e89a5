using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Debug = TolvarEngine.Debug;

namespace AppUI
{
    // The screen that shows one popup: its title, description and up to as many buttons as the
    // prefab has slots (three), wired in order to OnButton1Clicked .. OnButton3Clicked. Commands
    // beyond the slots get no button; they stay reachable by tag or as the default command.
    public class PopupScreen : ZELScreen
    {
        public UILabel titleLabel;
        public UILabel descriptionLabel;
        public List<UIButton> buttons = new List<UIButton>();
        public List<UILabel> buttonLabels = new List<UILabel>();
        public UIGrid buttonGrid;

        protected PopupData data;
        protected List<PopupCommand> commands = new List<PopupCommand>();

        public PopupData Data { get { return data; } }
        public IList<PopupCommand> Commands { get { return commands.AsReadOnly(); } }

        public override void InitInfos(object infos)
        {
            base.InitInfos(infos);
            data = infos as PopupData;
            if (data == null)
            {
                Debug.LogError(string.Format(AppUiTexts.PopupScreenWithoutData, name), this);
                data = new PopupData();
            }
            if (titleLabel != null)
                titleLabel.text = data.Title;
            if (descriptionLabel != null)
                descriptionLabel.text = data.Description;
            InitializeButtons();
        }

        public virtual void InitializeButtons()
        {
            ShowButtons(data.CommandList);
        }

        // The given commands get the slots in order; the rest of the slots are hidden.
        protected void ShowButtons(List<PopupCommand> shown)
        {
            int count = shown == null ? 0 : shown.Count;
            commands = new List<PopupCommand>(count);
            for (int i = 0; i < buttons.Count; i++)
            {
                bool used = i < count;
                if (used)
                {
                    commands.Add(shown[i]);
                    if (i < buttonLabels.Count && buttonLabels[i] != null)
                        buttonLabels[i].text = shown[i].label;
                }
                if (buttons[i] == null)
                    continue;
                buttons[i].isEnabled = used;
                buttons[i].gameObject.SetActive(used);
            }
            if (buttonGrid != null)
                buttonGrid.Reposition();
        }

        void RunCommand(int index)
        {
            if (index < commands.Count && commands[index] != null && commands[index].action != null)
                commands[index].action();
        }

        public void OnButton1Clicked() { RunCommand(0); }
        public void OnButton2Clicked() { RunCommand(1); }
        public void OnButton3Clicked() { RunCommand(2); }
    }
}
