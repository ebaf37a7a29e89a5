using System;

namespace AppCollection
{
    // One entry of the catalogue of this run, made from an entry of the configuration.
    public class CatalogEntry
    {
        public EEntryType EntryType { get; set; }
        public int Id { get; set; }
        public string Name { get; set; }
        public string Details { get; set; }
        public string Image { get; set; }
        public string ImageFullPath { get; set; }
        public DateTime StartTime { get; set; }
        public DateTime EndTime { get; set; }
    }
}
