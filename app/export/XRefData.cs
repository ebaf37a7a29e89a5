namespace AppExport
{
    // One cross-reference entry. In use: offset is the byte position of the object's first
    // byte. Free: offset is the number of the next free object (0 ends the chain).
    public class XRefData
    {
        public long offset;
        public int generation;
        public bool isFree;

        public XRefData(long offset, int generation, bool isFree)
        {
            this.offset = offset;
            this.generation = generation;
            this.isFree = isFree;
        }
    }
}
