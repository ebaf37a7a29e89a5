namespace TolvarEngine
{
    // One entry of a list's data: the caller's payload and the prefab that shows it.
    public class VirtualScrollEntry : IVirtualScrollEntry, IDestroyable
    {
        public object Data { get; set; }
        public RData RData { get; set; }

        public VirtualScrollEntry(RData rdata, object data)
        {
            RData = rdata;
            Data = data;
        }

        public void Destroy()
        {
            RData = null;
            Data = null;
        }
    }
}
