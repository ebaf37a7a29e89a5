namespace TolvarEngine.MultiSprites
{
    public class AtlasHeader
    {
        public uint magic;
        public ushort version;
        public ushort nameLength;
        public byte pageCount;
    }

    // One rectangle of the atlas texture, in pixels with y measured from the top. A rotated
    // cell's image lies turned by a quarter turn, so its width runs along the texture's height.
    public struct Cell
    {
        public ushort id;
        public byte rotated;
        public byte flag;
        public ushort x;
        public ushort y;
        public short offsetX;
        public short offsetY;
        public ushort width;
        public ushort auxWidth;
        public ushort height;
        public ushort auxHeight;
    }
}
