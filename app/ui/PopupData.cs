using System;
using System.Collections.Generic;
using System.Text;
using TolvarEngine;

namespace AppUI
{
    // The description of one popup: what PopupManager queues and a popup screen shows. Plain data
    // of the main thread; the caller keeps no hold on it once it is queued.
    public class PopupData
    {
        public RData PopupPrefab { get; set; }
        public EPopupPriority Priority { get; set; }
        public string Title { get; set; }
        public string Description { get; set; }
        public List<PopupCommand> CommandList { get; set; }
        public int DefaultCommand { get; set; }
        public Action ShowAction { get; set; }
        public Action HideAction { get; set; }
        public Action FinallyAction { get; set; }

        public PopupData()
        {
            Priority = EPopupPriority.Normal;
            Title = string.Empty;
            Description = string.Empty;
            CommandList = new List<PopupCommand>();
        }

        // A command with the same label and an equal action is already there: the first one keeps
        // its tag, so a menu raising the same popup twice does not double its buttons.
        public void AddCommand(string label, Action action, string tag)
        {
            if (CommandList == null)
                CommandList = new List<PopupCommand>();
            foreach (PopupCommand command in CommandList)
            {
                if (command.label == label && Equals(command.action, action))
                    return;
            }
            CommandList.Add(new PopupCommand { label = label, action = action, tag = tag });
        }

        // Popups that say the same thing and do the same thing are one popup for the queue; the
        // prefab and the commands are not compared.
        public bool Equals(PopupData other)
        {
            return other != null && Title == other.Title && Description == other.Description
                && Priority == other.Priority && DefaultCommand == other.DefaultCommand
                && Equals(ShowAction, other.ShowAction) && Equals(HideAction, other.HideAction)
                && Equals(FinallyAction, other.FinallyAction);
        }

        public override string ToString()
        {
            StringBuilder text = new StringBuilder();
            text.Append("Popup \"").Append(Title).Append("\" \"").Append(Description).Append("\" [");
            if (CommandList != null)
            {
                for (int i = 0; i < CommandList.Count; i++)
                    text.Append(i == 0 ? "" : ", ").Append(CommandList[i].label).Append('/').Append(CommandList[i].tag);
            }
            return text.Append(']').ToString();
        }

        public void Dispose()
        {
            CommandList = null;
            ShowAction = null;
            FinallyAction = null;
        }
    }
}
