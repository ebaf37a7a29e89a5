namespace AppUI
{
    // One file of a file list: its shown name, its index and an id the screen keeps with it.
    public class FileItemData
    {
        public string Name = string.Empty;
        public int Index = -1;
        public int Id = -1;
    }
}
