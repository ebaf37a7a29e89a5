namespace AppUI
{
    // One item of a single-selection list: the shown text (or else name), a key the screen keeps
    // with it and its index, compared with the list's selected index.
    public class ItemData
    {
        public string Text = string.Empty;
        public string Name = string.Empty;
        public string Key = string.Empty;
        public int Index = -1;
    }
}
