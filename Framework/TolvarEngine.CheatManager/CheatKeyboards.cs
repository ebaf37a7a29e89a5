using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using TolvarEngine.Extension;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.UI;

namespace TolvarEngine
{
    public enum ECheatKeyType
    {
        CHARACTER = 0,
        POINT = 1,
        CONFIRM = 2,
        SPACE = 3,
        ERASE = 4,
        CARET_LEFT = 5,
        CARET_RIGHT = 6,
        MINUS = 7,
        UPPER_CASE = 8,
    }

    // One key of an on-screen keyboard; the key object's name is its character, and a longer
    // name makes a confirm key.
    public class CheatKeyboardKey : DerudBehaviour
    {
        public ECheatKeyType keyType;
        public char character;
        public Text label;
        public Image background;
        public CheatKeyboard keyboard;

        public bool IsConfirm { get; private set; }

        void Awake() { Wake(); }

        public void Wake()
        {
            string name = gameObject.name;
            IsConfirm = name.Length > 1;
            character = IsConfirm || name.Length == 0 ? '\0' : char.ToUpperInvariant(name[0]);
            label = GetComponentInChildren<Text>();
            background = GetComponentInChildren<Image>();
            CheatKeyboard above = GetComponentInParent<CheatKeyboard>();
            if (above != null)
                keyboard = above;
        }

        public char Key
        {
            get
            {
                bool upper = keyboard != null && keyboard.IsUpper;
                return IsLetter ? (upper ? char.ToUpperInvariant(character) : char.ToLowerInvariant(character)) : character;
            }
        }

        public bool IsLetter { get { return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z'); } }
        public bool IsNumber { get { return character >= '0' && character <= '9'; } }

        public Color Color
        {
            get { return background != null ? background.color : Color.clear; }
            set { if (background != null) background.color = value; }
        }

        public void UpdateText()
        {
            if (label != null && !IsConfirm)
                label.text = Key.ToString();
        }
    }

    // An on-screen keyboard driven by submit, cancel and move events: a grid of keys read from
    // a child of fixed name, a text with a caret that every change keeps within the text.
    public abstract class CheatKeyboard : DerudBehaviour, ISubmitHandler, ICancelHandler, IMoveHandler
    {
        public Color selectedColor = Color.red;
        public Color normalColor = new Color(0.5f, 0.5f, 0.5f, 1f);
        protected int caret;
        GameObject previousSelection;
        protected readonly List<MoveDirection> moveDirections = new List<MoveDirection>(2);
        Action<string> onConfirm;
        Predicate<string> validator;
        protected Text textDisplay;
        protected readonly StringBuilder text = new StringBuilder();
        protected Vector2 keyPosition;
        protected CheatKeyboardKey[][] rows;

        public bool AllowFloatingPoint { get; set; }
        public bool IsUpper { get; set; }
        public string Text { get { return text.ToString(); } }
        public int Caret { get { return caret; } }
        public Vector2 KeyPosition { get { return keyPosition; } }

        protected abstract int[] RowSizes { get; }
        public abstract CheatKeyboardKey Current { get; }
        public abstract void OnSubmit(BaseEventData eventData);
        public abstract void OnMove(AxisEventData eventData);
        public virtual void OnCancel(BaseEventData eventData) { Cancel(); }

        void Awake() { BuildGrid(); }

        // Keys by child index; children without a key leave their slot empty, and children past
        // the grid's slots are an error, naming the keyboard, and are left out.
        public void BuildGrid()
        {
            Transform keys = transform.FindChildByNameExt(CheatTexts.KeysName);
            Transform display = transform.FindChildByNameExt(CheatTexts.KeyboardTextName);
            if (display != null)
                textDisplay = display.GetComponentInChildren<Text>();
            int slots = 0;
            foreach (int size in RowSizes)
                slots += size;
            CheatKeyboardKey[] found = new CheatKeyboardKey[slots];
            if (keys != null)
            {
                if (keys.childCount > slots)
                    Debug.LogError(string.Format(CheatTexts.TooManyKeys, gameObject.name, keys.childCount, slots), this);
                for (int i = 0; i < keys.childCount && i < slots; i++)
                {
                    found[i] = keys.GetChild(i).GetComponent<CheatKeyboardKey>();
                    if (found[i] != null)
                        found[i].keyboard = this;
                }
            }
            rows = new CheatKeyboardKey[RowSizes.Length][];
            int at = 0;
            for (int r = 0; r < rows.Length; r++)
            {
                rows[r] = new CheatKeyboardKey[RowSizes[r]];
                for (int c = 0; c < rows[r].Length; c++)
                    rows[r][c] = found[at++];
            }
        }

        protected CheatKeyboardKey KeyAt(int row, int column)
        {
            if (rows == null || row < 0 || row >= rows.Length || column < 0 || column >= rows[row].Length)
                return null;
            return rows[row][column];
        }

        protected void Paint(CheatKeyboardKey key, Color color)
        {
            if (key != null)
                key.Color = color;
        }

        public virtual void RequestInput(Action<string> confirm, Predicate<string> validate, string initialText)
        {
            onConfirm = confirm;
            validator = validate;
            gameObject.SetActive(true);
            if (initialText != null)
            {
                text.Length = 0;
                text.Append(initialText);
            }
            Init();
            UpdateDisplay();
            caret = text.Length;
            OnFocusChanged(true);
            UpdateDisplay();
        }

        public virtual void Confirm()
        {
            if (text.Length == 0)
                return;
            string typed = text.ToString();
            if (validator != null && !validator(typed))
            {
                Debug.LogWarning(string.Format(CheatTexts.KeyboardRejected, typed), this);
                return;
            }
            Close(typed);
        }

        public virtual void Cancel() { Close(null); }

        void Close(string typed)
        {
            gameObject.SetActive(false);
            OnFocusChanged(false);
            Action<string> confirm = onConfirm;
            if (confirm != null)
                confirm(typed);
        }

        public virtual void Init()
        {
            if (rows == null)
                BuildGrid();
            foreach (CheatKeyboardKey[] row in rows)
                foreach (CheatKeyboardKey key in row)
                    Paint(key, normalColor);
        }

        public virtual void UpdateDisplay()
        {
            if (textDisplay != null)
                textDisplay.text = text.ToString();
        }

        public virtual void OnFocusChanged(bool focused) { CheatControllerInput.ChangeFocus(gameObject, focused, ref previousSelection); }

        // Every caret change goes through here, so the next insert always finds a place.
        public virtual void MoveCarret(int step) { caret = Mathf.Clamp(caret + step, 0, text.Length); }

        protected void Insert(string inserted, int at)
        {
            at = Mathf.Clamp(at, 0, text.Length);
            text.Insert(at, inserted);
        }

        protected char EraseChar()
        {
            caret = Mathf.Clamp(caret, 0, text.Length);
            if (caret == 0 || text.Length == 0)
                return '\0';
            char removed = text[caret - 1];
            text.Remove(caret - 1, 1);
            MoveCarret(-1);
            return removed;
        }

        protected void InsertAtCaret(string inserted)
        {
            caret = Mathf.Clamp(caret, 0, text.Length);
            Insert(inserted, caret);
            MoveCarret(inserted.Length);
        }

        // Up to two directions: horizontal first, then vertical, past a dead zone of 0.3.
        public void DetermineMoveOrientation(AxisEventData eventData)
        {
            moveDirections.Clear();
            Vector2 v = eventData.moveVector;
            if (Math.Abs(v.x) > 0.3f)
                moveDirections.Add(v.x > 0f ? MoveDirection.Right : MoveDirection.Left);
            if (Math.Abs(v.y) > 0.3f)
                moveDirections.Add(v.y > 0f ? MoveDirection.Up : MoveDirection.Down);
        }

        // Rows wrap around, and the column is clamped to the new row's last key.
        public void CheckForXKeyboardBounds()
        {
            int row = (int)keyPosition.x;
            if (row >= rows.Length) row = 0;
            else if (row < 0) row = rows.Length - 1;
            int column = Math.Min((int)keyPosition.y, rows[row].Length - 1);
            keyPosition = new Vector2(row, column);
        }

        // Keys wrap around within a row.
        public void CheckForYKeyboardBounds()
        {
            int row = (int)keyPosition.x;
            int column = (int)keyPosition.y;
            if (column >= rows[row].Length) column = 0;
            else if (column < 0) column = rows[row].Length - 1;
            keyPosition = new Vector2(row, column);
        }

        public void MoveTo(int row, int column)
        {
            Paint(Current, normalColor);
            keyPosition = new Vector2(row, column);
            Paint(Current, selectedColor);
        }
    }

    // Digits, a point key at row 3, column 0 (shown only for decimal numbers) and a minus key.
    public class CheatNumKeyboard : CheatKeyboard
    {
        static readonly int[] sizes = { 4, 4, 4, 4 };
        public bool HasPoint { get; set; }
        public bool HasMinus { get; set; }

        protected override int[] RowSizes { get { return sizes; } }
        public override CheatKeyboardKey Current { get { return KeyAt((int)keyPosition.x, (int)keyPosition.y); } }

        public override void Init()
        {
            base.Init();
            CheatKeyboardKey point = KeyAt(3, 0);
            if (point != null)
                point.gameObject.SetActive(AllowFloatingPoint);
            if (text.Length == 0)
                text.Append(0.ToString(CultureInfo.InvariantCulture));
            string now = text.ToString();
            HasPoint = now.Contains(CheatTexts.PointText);
            HasMinus = now.Length >= 2 && now[0] == '-';
            keyPosition = new Vector2(1, 1);
            Paint(Current, selectedColor);
        }

        public override void OnMove(AxisEventData eventData)
        {
            DetermineMoveOrientation(eventData);
            foreach (MoveDirection direction in moveDirections)
            {
                Paint(Current, normalColor);
                int row = (int)keyPosition.x, column = (int)keyPosition.y;
                switch (direction)
                {
                    case MoveDirection.Left: column--; break;
                    case MoveDirection.Right: column++; break;
                    case MoveDirection.Up: row--; break;
                    case MoveDirection.Down: row++; break;
                }
                keyPosition = new Vector2(row, column);
                // The check of the axis moved comes first, so a column past the row's end wraps
                // before the row check clamps it.
                if (direction == MoveDirection.Left || direction == MoveDirection.Right)
                {
                    CheckForYKeyboardBounds();
                    CheckForXKeyboardBounds();
                }
                else
                {
                    CheckForXKeyboardBounds();
                    CheckForYKeyboardBounds();
                }
                if (!AllowFloatingPoint && (int)keyPosition.x == 3 && (int)keyPosition.y == 0)
                    SkipPoint(direction);
                Paint(Current, selectedColor);
            }
        }

        // The hidden point key is stepped over in the direction of the move.
        void SkipPoint(MoveDirection direction)
        {
            switch (direction)
            {
                case MoveDirection.Left: keyPosition = new Vector2(3, 3); break;
                case MoveDirection.Right: keyPosition = new Vector2(3, 1); break;
                case MoveDirection.Up: keyPosition = new Vector2(2, 0); break;
                case MoveDirection.Down: keyPosition = new Vector2(0, 0); break;
            }
        }

        public override void OnSubmit(BaseEventData eventData)
        {
            CheatKeyboardKey key = Current;
            if (key == null)
                return;
            switch (key.keyType)
            {
                case ECheatKeyType.CHARACTER:
                    if (text.ToString() == 0.ToString(CultureInfo.InvariantCulture))
                    {
                        text.Remove(0, 1);
                        MoveCarret(-1);
                    }
                    InsertAtCaret(key.Key.ToString());
                    break;
                case ECheatKeyType.POINT:
                    if (AllowFloatingPoint && !HasPoint)
                    {
                        if (text.Length > 0)
                            InsertAtCaret(CheatTexts.PointText);
                        else
                        {
                            text.Append(CheatTexts.FirstPointText);
                            MoveCarret(CheatTexts.FirstPointText.Length);
                        }
                        HasPoint = true;
                    }
                    break;
                case ECheatKeyType.CONFIRM: Confirm(); break;
                case ECheatKeyType.ERASE:
                    char removed = EraseChar();
                    if (removed.ToString() == CheatTexts.PointText) HasPoint = false;
                    if (removed == '-') HasMinus = false;
                    break;
                case ECheatKeyType.CARET_LEFT: MoveCarret(-1); break;
                case ECheatKeyType.CARET_RIGHT: MoveCarret(1); break;
                case ECheatKeyType.MINUS: ToggleMinus(); break;
            }
            UpdateDisplay();
        }

        void ToggleMinus()
        {
            HasMinus = !HasMinus;
            if (!HasMinus)
            {
                if (text.Length > 0 && text[0] == '-')
                    text.Remove(0, 1);
                MoveCarret(-1);
            }
            else
            {
                text.Insert(0, "-");
                MoveCarret(1);
            }
        }
    }

    // Letters and signs in rows of 11, 11, 10 and 9 keys, and the space bar alone below them.
    public class CheatWordKeyboard : CheatKeyboard
    {
        static readonly int[] sizes = { 11, 11, 10, 9, 1 };
        Vector2 rememberedPosition;

        protected override int[] RowSizes { get { return sizes; } }
        public override CheatKeyboardKey Current { get { return KeyAt((int)keyPosition.x, (int)keyPosition.y); } }

        // The case stays as it was; the labels show it, whatever the prefab wrote on them.
        public override void Init()
        {
            base.Init();
            RefreshLetterLabels();
            keyPosition = new Vector2(1, 0);
            Paint(Current, selectedColor);
        }

        public override void OnMove(AxisEventData eventData)
        {
            DetermineMoveOrientation(eventData);
            int spaceRow = rows.Length - 1;
            foreach (MoveDirection direction in moveDirections)
            {
                Paint(Current, normalColor);
                Vector2 before = keyPosition;
                int row = (int)keyPosition.x, column = (int)keyPosition.y;
                if (direction == MoveDirection.Left || direction == MoveDirection.Right)
                {
                    keyPosition = new Vector2(row, column + (direction == MoveDirection.Right ? 1 : -1));
                    CheckForYKeyboardBounds();
                }
                else
                {
                    bool up = direction == MoveDirection.Up;
                    if (row == spaceRow)
                        keyPosition = new Vector2(up ? spaceRow - 1 : 0, rememberedPosition.y);
                    else
                        keyPosition = new Vector2(row + (up ? -1 : 1), column);
                    CheckForXKeyboardBounds();
                }
                if (keyPosition != before)
                    rememberedPosition = before;
                Paint(Current, selectedColor);
            }
        }

        public override void OnSubmit(BaseEventData eventData)
        {
            CheatKeyboardKey key = Current;
            if (key == null)
                return;
            switch (key.keyType)
            {
                case ECheatKeyType.CHARACTER: InsertAtCaret(key.Key.ToString()); break;
                case ECheatKeyType.CONFIRM: Confirm(); break;
                case ECheatKeyType.SPACE: InsertAtCaret(" "); break;
                case ECheatKeyType.ERASE: EraseChar(); break;
                case ECheatKeyType.CARET_LEFT: MoveCarret(-1); break;
                case ECheatKeyType.CARET_RIGHT: MoveCarret(1); break;
                case ECheatKeyType.UPPER_CASE: ToggleUpperCase(); break;
            }
            UpdateDisplay();
        }

        void ToggleUpperCase()
        {
            IsUpper = !IsUpper;
            RefreshLetterLabels();
        }

        // Rows 1 and below: the top row holds the digits.
        void RefreshLetterLabels()
        {
            for (int r = 1; r < rows.Length; r++)
                foreach (CheatKeyboardKey key in rows[r])
                    if (key != null && key.IsLetter)
                        key.UpdateText();
        }
    }
}
