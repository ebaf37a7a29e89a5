using System;
using System.Collections.Generic;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppEdit
{
    // The text fields of the frame on screen: made from the frame's texts, refreshed, opened for
    // editing and written back; holds the colour and font tables (prefab data). Main thread.
    public class TextFieldManager : MonoSingleton<TextFieldManager>
    {
        public Camera InputCamera;
        public RData TextFieldPrefab;
        public RData TitleFieldPrefab;
        public RData AuthorFieldPrefab;
        public List<Color> Colors = new List<Color>();
        public List<UIFont> Fonts = new List<UIFont>();
        public readonly List<TextField> TextFields = new List<TextField>();
        public event Action EditingTextField;
        bool canEdit;

        protected override void Init() { }

        public bool CanAdd { get; set; }
        public TextData CurrentTextData { get; set; }

        public bool CanEdit
        {
            get { return canEdit; }
            set
            {
                canEdit = value;
                DisplayBounds(value);
            }
        }

        // A stored position that is not a number would throw the field off the screen for good.
        public void LoadFrameTextFields(int frameId, Transform parent)
        {
            FrameSave frame = FrameManager.Instance.LoadFrameById(frameId);
            if (frame == null)
                return;
            foreach (TextData data in frame.TextList)
            {
                if (float.IsNaN(data.PositionX) || float.IsInfinity(data.PositionX) || float.IsNaN(data.PositionY) || float.IsInfinity(data.PositionY))
                {
                    EditLog.Log.WarnFormat(EditTexts.BadTextPosition, frameId);
                    data.PositionX = 0f;
                    data.PositionY = 0f;
                }
                InstantiateTextField(data, parent);
            }
        }

        public TextField InstantiateTextField(TextData data, Transform parent)
        {
            RData prefab = data.IsMovieTitle ? TitleFieldPrefab : data.IsMovieAuthor ? AuthorFieldPrefab : TextFieldPrefab;
            if (data.IsMovieAuthor)
                data.Text = ProjectManager.Instance.GetMovieAuthor(MovieManager.Instance.SelectedMovieId, true);
            GameObject source = (object)prefab == null ? null : prefab.target as GameObject;
            if (source == null)
                return null;
            GameObject made = (GameObject)Object.Instantiate(source);
            made.transform.parent = parent;
            // A widget draws only on its panel's layer: the export's frame scene lies on a layer
            // of its own, which no screen camera sees, under the same prefabs as the screens.
            if (parent != null)
                WidgetTools.SetLayer(made, parent.gameObject.layer);
            made.transform.localPosition = Vector3.zero;
            made.transform.localScale = Vector3.one;
            TextField field = made.GetComponent<TextField>();
            if (field == null)
                return null;
            field.container = parent == null ? null : parent.GetComponent<UIPanel>();
            field.Data = data;
            field.Refresh();
            TextFields.Add(field);
            return field;
        }

        public void ClearAllTextFields()
        {
            foreach (TextField field in TextFields)
                if (field != null)
                    Object.Destroy(field.gameObject);
            TextFields.Clear();
        }

        public void RefreshAll()
        {
            foreach (TextField field in TextFields)
                if (field != null)
                    field.Refresh();
        }

        public void Reset()
        {
            CanAdd = false;
            canEdit = false;
            DisplayBounds(false);
            TextFields.Clear();
        }

        public void DisplayBounds(bool show)
        {
            foreach (TextField field in TextFields)
                if (field != null)
                    field.DisplayBounds(show);
        }

        // An index outside the table (a damaged or foreign frame file) reads entry 0.
        public Color GetColor(int index) { return Entry(Colors, index, Color.white); }
        public UIFont GetFont(int index) { return Entry(Fonts, index, null); }

        static T Entry<T>(List<T> table, int index, T none)
        {
            if (table == null || table.Count == 0)
                return none;
            if (index >= 0 && index < table.Count)
                return table[index];
            EditLog.Log.WarnFormat(EditTexts.BadTextIndex, index, table.Count);
            return table[0];
        }

        // Each new field lies 0.01 nearer the camera than the ones before it.
        public Vector3 GetMouseWorldPosition()
        {
            Vector2 touch = UICamera.lastTouchPosition;
            Vector3 point = new Vector3(touch.x, touch.y, 10f - 0.01f * TextFields.Count);
            return InputCamera == null ? point : InputCamera.ScreenToWorldPoint(point);
        }

        public void EditTextField(TextData data)
        {
            CurrentTextData = data;
            if (EditingTextField != null)
                EditingTextField();
            ScreenManager.Instance.ChangeScreen(EScreen.EDIT_TEXT_MENU.ToRData());
        }

        // Without free space the frame keeps the text but the movie's title or author does not
        // change, and the text stays current for another try.
        public void UpdateCurrentTextField()
        {
            int movieId = MovieManager.Instance.SelectedMovieId;
            TextData text = CurrentTextData;
            if (movieId == -1 || text == null)
                return;
            FrameManager.Instance.AddOrUpdateTextField(FrameManager.Instance.SelectedFrameId, text);
            if (!DeviceManager.CheckFreeSpace())
                return;
            if (text.IsMovieTitle)
                ProjectManager.Instance.RenameMovie(movieId, text.Text, text.FontColor);
            else if (text.IsMovieAuthor)
                ProjectManager.Instance.SetMovieAuthor(movieId, text.Text, text.FontColor);
            CurrentTextData = null;
        }

        public void RemoveCurrentTextField()
        {
            if (CurrentTextData == null)
                return;
            FrameManager.Instance.RemoveTextField(FrameManager.Instance.SelectedFrameId, CurrentTextData);
            CurrentTextData = null;
        }
    }
}
