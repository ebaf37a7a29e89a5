using System;
using VuzerAroved;
using VuzerAroved.EventSystems;

namespace TolvarEngine
{
    // Drives the canvas cheat console without a pointer: the event system's submit, cancel and
    // move events move a selection frame over the top bar's zones and the lines, press what is
    // selected, and move or resize the window while a handle is being edited.
    [RequireComponent(typeof(DisplayUGui))]
    public class CheatControllerInput : RezuZarozuzer, ISubmitHandler, ICancelHandler, IMoveHandler
    {
        public const int PreviousZone = 0, NextZone = 1, MoveZone = 2, CloseZone = 3, ResizeZone = 4, LinesZone = 5;
        const float StickStep = 0.05f;
        const float FlashSeconds = 0.1f;

        public CheatWordKeyboard wordKeyboardReference;
        public CheatNumKeyboard numKeyboardReference;
        DisplayUGui display;
        GameObject previousSelection;
        int selectedLine;
        int zone;
        bool editing;

        public static CheatKeyboard WordKeyboard { get; set; }
        public static CheatKeyboard NumKeyboard { get; set; }

        public int Zone { get { return zone; } }
        public int SelectedLine { get { return selectedLine; } }
        public bool Editing { get { return editing; } }

        // Remembers the event system's selection and takes it, or gives it back.
        public static void ChangeFocus(GameObject self, bool focused, ref GameObject previous)
        {
            EventSystem system = EventSystem.current;
            if (system == null)
                return;
            if (focused)
            {
                previous = system.currentSelectedGameObject;
                system.SetSelectedGameObject(self);
            }
            else
            {
                system.SetSelectedGameObject(previous);
            }
        }

        void Start()
        {
            display = GetComponent<DisplayUGui>();
            if (display == null)
            {
                enabled = false;
                return;
            }
            OnFocusChanged(true);
            if (wordKeyboardReference != null)
            {
                WordKeyboard = wordKeyboardReference;
                display.AttachKeyboardToConsole(wordKeyboardReference);
            }
            else
            {
                Debug.LogWarning(CheatTexts.WordKeyboardMissing, this);
            }
            if (numKeyboardReference != null)
            {
                NumKeyboard = numKeyboardReference;
                display.AttachKeyboardToConsole(numKeyboardReference);
            }
            else
            {
                Debug.LogWarning(CheatTexts.NumKeyboardMissing, this);
            }
        }

        void OnDestroy() { OnFocusChanged(false); }

        public void OnFocusChanged(bool focused) { ChangeFocus(gameObject, focused, ref previousSelection); }

        CheatLineDisplayUGui Line { get { return display.GetCheatLineDisplay(selectedLine); } }
        bool LineKeyboardOpen { get { return Line != null && Line.GetIsSelected(); } }

        // The axis of the larger magnitude wins; equal magnitudes give no direction.
        public static MoveDirection Direction(Vector2 move)
        {
            float ax = Math.Abs(move.x), ay = Math.Abs(move.y);
            if (ax > ay) return move.x > 0f ? MoveDirection.Right : MoveDirection.Left;
            if (ay > ax) return move.y > 0f ? MoveDirection.Up : MoveDirection.Down;
            return MoveDirection.None;
        }

        public void OnMove(AxisEventData eventData)
        {
            eventData.moveDir = Direction(eventData.moveVector);
            MoveDirection direction = eventData.moveDir;
            Vector2 normal = eventData.moveVector.normalized;
            float dx = normal.x * Screen.width * -StickStep, dy = normal.y * Screen.height * -StickStep;
            if (zone == MoveZone && editing)
                display.OnRepositionWindow(dx, dy);
            else if (zone == ResizeZone && editing)
                display.OnResizeWindow(dx, dy);
            else if (zone == ResizeZone)
            {
                if (direction == MoveDirection.Up) zone = CloseZone;
                else if (direction == MoveDirection.Left) zone = LinesZone;
            }
            else if (zone == LinesZone)
                MoveInLines(eventData, direction);
            else
                MoveInBar(direction);
            display.RepositionSelectionImage(zone, selectedLine);
        }

        void MoveInBar(MoveDirection direction)
        {
            if (direction == MoveDirection.Left && zone - 1 >= PreviousZone) zone--;
            else if (direction == MoveDirection.Right && zone + 1 <= CloseZone) zone++;
            else if (direction == MoveDirection.Down) zone = LinesZone;
        }

        void MoveInLines(AxisEventData eventData, MoveDirection direction)
        {
            CheatLineDisplayUGui line = Line;
            if (LineKeyboardOpen)
            {
                line.OnMove(eventData);
                return;
            }
            switch (direction)
            {
                case MoveDirection.Left:
                    if (line != null) line.OnMove(eventData);
                    break;
                case MoveDirection.Right:
                    if (line == null || !line.OnMove(eventData)) zone = ResizeZone;
                    break;
                case MoveDirection.Up:
                    if (selectedLine - 1 < 0)
                    {
                        selectedLine = 0;
                        zone = PreviousZone;
                    }
                    else
                    {
                        selectedLine--;
                        display.RepositionScrollRect(selectedLine);
                    }
                    break;
                case MoveDirection.Down:
                    if (selectedLine + 1 < display.GetCheatLineDisplayCount())
                    {
                        selectedLine++;
                        display.RepositionScrollRect(selectedLine);
                    }
                    break;
            }
        }

        void Flash()
        {
            display.ToggleSelectionColor(true);
            display.Invoke("RevertSelectionColor", FlashSeconds);
        }

        public void OnSubmit(BaseEventData eventData)
        {
            switch (zone)
            {
                case PreviousZone:
                case NextZone:
                    display.OnSectionChangePressed(zone == PreviousZone ? -1 : 1);
                    Flash();
                    selectedLine = 0;
                    break;
                case CloseZone:
                    Hide();
                    break;
                case LinesZone:
                    CheatLineDisplayUGui line = Line;
                    if (line != null)
                        line.OnSubmit();
                    display.ToggleSelectionColor(true);
                    if (!LineKeyboardOpen)
                        display.Invoke("RevertSelectionColor", FlashSeconds);
                    break;
                default:
                    editing = !editing;
                    display.ToggleSelectionColor(editing);
                    break;
            }
        }

        public void OnCancel(BaseEventData eventData)
        {
            switch (zone)
            {
                case PreviousZone:
                case NextZone:
                case CloseZone:
                    Hide();
                    break;
                case MoveZone:
                case ResizeZone:
                    if (!editing)
                        Hide();
                    break;
                case LinesZone:
                    if (!LineKeyboardOpen)
                        zone = PreviousZone;
                    break;
            }
            editing = false;
            display.ToggleSelectionColor(false);
            display.RepositionSelectionImage(zone, selectedLine);
        }

        static void Hide()
        {
            if (AbstractCheatManager.IsInstantiated)
                AbstractCheatManager.Instance.HideCheats();
        }
    }
}
