namespace AppExport
{
    // One slice of target rows [start, end) of a resize.
    public class ThreadData
    {
        public bool countsCompletion;
        public int start;
        public int end;

        public ThreadData(int start, int end)
        {
            this.start = start;
            this.end = end;
        }
    }
}
