namespace AppCollection
{
    // Fixed texts of the collection and the catalogue: file names and member names are read back
    // from users' devices and from the catalogue server, so they never change.
    public static class CollectionTexts
    {
        public const string CollectionNotLoaded = "The collection file was not loaded ({0}): starting with an empty collection.";

        // ---- Catalogue ------------------------------------------------------------------------
        public const string CatalogName = "Catalog";
        public const string ImageFolder = "Images/";
        public const string ConfigSuffix = "Config";
        public const string OverrideFileName = "override.json";
        public const string FileAddressFormat = "file://{0}";

        public const string EntriesMember = "entries";
        public const string TypeMember = "type";
        public const string IdMember = "id";
        public const string NameMember = "name";
        public const string DetailsMember = "details";
        public const string ImageMember = "image";
        public const string StartMember = "start";
        public const string EndMember = "end";

        public const string DefaultConfigText = "{\"entries\":[]}";
        public const string EntryFormat = "{{\"type\":{0},\"id\":{1},\"name\":{2},\"details\":{3},\"image\":{4},\"start\":{5},\"end\":{6}}}";
        public const string DefaultWebLink = "https://www.derud-figures.com/";
        public const string DefaultPrivacyPolicy = "https://www.derud-figures.com/privacy";

        public const string ConfigNotLoaded = "The saved catalogue was not loaded ({0}): using the built-in one.";
        public const string ConfigNotParsed = "The catalogue file {0} was not read: {1}";
        public const string ConfigNotSaved = "The catalogue copy was not saved ({0}).";
        public const string CacheNotMoved = "The catalogue folder {0} was not moved to {1}: {2}";
        public const string EntrySkipped = "A catalogue entry was left out: {0} ({1})";
        public const string FileCached = "{0} is cached: not downloaded again.";
        public const string DownloadFailed = "{0} was not downloaded into {1}: {2}";
        public const string FileNotDeleted = "{0} was not deleted: {1}";
        public const string BadCacheName = "{0} has no usable file name: left out.";
        public const string ImageNotLoaded = "The image {0} was not loaded: {1}";

        public const string NotAnEntryList = "the root is not an object holding an entry list";
        public const string TooDeep = "nested deeper than {0} levels";
        public const string BadScheme = "only http and https addresses are fetched, not {0}";
        public const string TooLarge = "more than {0} bytes";
        public const string TooManyRedirects = "more than {0} redirects";
        public const string HttpStatus = "the server answered {0}";
        public const string NoLocation = "a redirect without a location";
        public const string NotAPicture = "the answer is not a picture that can be shown";
        public const string CachedNotUsable = "The cached image {0} is not a picture that can be shown: it is downloaded again";
        public const string UnknownType = "no entry type is named {0}";
    }
}
