namespace AppExport
{
    // One picture placed on the page being filled: its resource name, the object holding its
    // JPEG data and the content stream that draws it.
    public struct ImageData
    {
        public string name;
        public int imageObjectNumber;
        public int contentObjectNumber;

        public ImageData(string name, int imageObjectNumber, int contentObjectNumber)
        {
            this.name = name;
            this.imageObjectNumber = imageObjectNumber;
            this.contentObjectNumber = contentObjectNumber;
        }
    }
}
