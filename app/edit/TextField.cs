using AppMovie;
using AppUI;
using TolvarEngine;
using VuzerAroved;

namespace AppEdit
{
    // A text card over the frame view: its label shows the text in its colour and font, its
    // anchor keeps it at its relative place from the text panel's centre. Main thread.
    public class TextField : DerudBehaviour
    {
        public UIPanel container;
        public UILabel label;
        public Behaviour bounds;
        public UIAnchor anchor;
        public UIWidgetStretch stretch;

        public TextData Data { get; set; }

        public Vector2 Position
        {
            get { return new Vector2(Data.PositionX, Data.PositionY); }
            set
            {
                Data.PositionX = value.x;
                Data.PositionY = value.y;
            }
        }

        public int Font { get { return Data.Font; } }
        public int FontColor { get { return Data.FontColor; } }
        public string Text { get { return Data.Text; } set { Data.Text = value; } }
        public bool CanBeRemoved { get { return Data.CanBeRemoved; } }

        void Start()
        {
            if (anchor != null && container != null)
                anchor.container = container.gameObject;
            if (stretch != null)
                stretch.m_Panel = container;
            DisplayBounds(TextFieldManager.Instance.CanEdit);
            Refresh();
            LockAnchors();
        }

        public void Load(TextData data)
        {
            Data = data;
            Refresh();
        }

        public void Refresh()
        {
            if (label == null || Data == null)
                return;
            TextFieldManager manager = TextFieldManager.Instance;
            label.color = manager.GetColor(FontColor);
            label.text = Text;
            UIFont font = manager.GetFont(Font);
            if (font != null)
                label.bitmapFont = font;
        }

        public void DisplayBounds(bool show)
        {
            if (bounds != null)
                bounds.enabled = show;
        }

        // The anchor and the stretch each run once when enabled.
        public void LockAnchors()
        {
            if (anchor != null)
            {
                anchor.relativeOffset = Position;
                anchor.enabled = true;
            }
            if (stretch != null)
            {
                stretch.UpdateSize();
                stretch.enabled = true;
            }
        }

        public void UnlockAnchors()
        {
            if (anchor != null)
                anchor.enabled = false;
            if (stretch != null)
                stretch.enabled = false;
        }

        public void UpdatePosition()
        {
            if (container == null || Data == null)
                return;
            Vector3 local = transform.localPosition;
            Vector4 clip = container.baseClipRegion;
            Position = new Vector2((local.x - clip.x) / container.width, (local.y - clip.y) / container.height);
            TextFieldManager.Instance.UpdateCurrentTextField();
        }

        public void OnClick() { TextFieldManager.Instance.EditTextField(Data); }
    }
}
