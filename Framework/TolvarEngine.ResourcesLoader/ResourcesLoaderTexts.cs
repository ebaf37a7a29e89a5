namespace TolvarEngine
{
    // Every fixed text of the bundle service. A bundle's name is "<key>.<last part>"; its scene
    // bundle's name replaces the pattern (".assets" in "menu.assets.bundle" gives
    // "menu.scenes.bundle"); installed files lie at the bundle folder, "/", and the name with
    // every "/" made "_".
    public static class ResourcesLoaderTexts
    {
        public const string KeySeparator = ".";
        public const string SceneNamePattern = ".assets";
        public const string SceneNameReplacement = ".scenes";
        public const string SceneKeySuffix = "#scenes";
        public const string DefaultConfigFileName = "bundles.cfg";
        public const string PathSeparator = "/";
        public const char PathSeparatorChar = '/';
        public const char Filler = '_';
        // {0}: the persistent data folder.
        public const string BundleFolderFormat = "{0}/Bundles";
        public const string TempFolderFormat = "{0}/BundlesDownload";
        // {0}: the folder, {1}: the flattened name.
        public const string BundlePathFormat = "{0}/{1}";
        // Between the root address and the version (main files), between the server address
        // and the version (scene bundles).
        public const string RootPathLiteral = "/bundles/";
        public const string ServerPathLiteral = "bundles/";
        public const string FileAddressPrefix = "file://";
        public const string LoggerSuffix = ".Bundles";

        // {0}: the address.
        public const string DownloadFormat = "Bundles: downloading {0}";
        public const string ErrorText1 = "Bundles: ";
        public const string ErrorText2 = " for ";
        public const string ErrorText3 = ": ";
        public const string ErrorText4 = ".";
        public const string NoData = "the server sent no data";
        public const string InvalidConfig = "the configuration could not be read";
        public const string NotEnoughSpace = "not enough free storage for the update";
        public const string ConfigTooNew1 = "the configuration needs settings version ";
        public const string ConfigTooNew2 = " and the settings have ";
        // {0}: the reference.
        public const string RegistrationFailedFormat = "{0} could not be registered (no GUID)";
        public const string ConfigNotLoadedName = "ResourcesLoader";
        public const string ConfigNotLoaded = "LoadConfig has not run";
        // {0}: bytes received, {1}: bytes announced.
        public const string ShortBodyFormat = "the server sent {0} of the {1} bytes it announced";
        public const string CauseSeparator = " <- ";
        public const string NoSettings = "no bundle settings are set";
        public const string HashMismatch = "the downloaded file does not match its MD5";
        // {0}: what is wrong.
        public const string ConfigRejectedFormat = "the configuration is not valid: {0}";
        public const string BadEntryName = "an entry's name is empty, \".\", \"..\", holds NUL or has no key";
        public const string NegativeNumber = "an entry has a negative size or version";
        public const string NegativeConfigNumber = "the configuration has a negative size or version";
        public const string NullEntry = "an entry is missing";
        public const string DuplicateKey = "two entries have the key ";
        // {0}: the names.
        public const string MissingTypesFormat = "Bundles: the program has no type for {0}";
        public const string MissingTypesSeparator = ", ";
        public const string MissingTypesSeparatorUpdate = "; ";
        public const string Duplicate1 = "Bundles: ";
        public const string Duplicate2 = " is carried by ";
        public const string Duplicate3 = " and also by ";
        public const string OpenNotInstalled1 = "Bundles: the bundle ";
        public const string OpenNotInstalled2 = " is not installed";
        public const string OpenUnknown = "Bundles: no local entry for ";
        public const string GetNotOpen1 = "Bundles: ";
        public const string GetNotOpen2 = " cannot load at once: its bundle is not open ";
        public const string SaveFailed = "Bundles: the downloaded file could not be written for ";
        // {0}: the reference, {1}: the key.
        public const string UnavailableFormat = "{0} lies in the bundle {1}, which is not installed";
        public const string NoBundle = "the request gave no bundle";
        // {0}: the key, {1}: the version, {2}: why the bundle did not open.
        public const string UnopenedFormat = "Bundles: the bundle {0} (version {1}) does not open ({2}); nothing is loaded from it";
        public const string NoBundleOpener = "asset bundles cannot be opened by this engine yet";

        // A bundle request the engine made no download for.
        public const string NoDownload = "the engine made no download of the address";
        public const string ObsoleteGetInstance = "This method has been moved to an internal class. Use ResourcesLoader.Instance instead";
        public const string ObsoleteLoadResources = "This method has been moved to an internal class. Use Rdata.Load instead";
        public const string ObsoleteLoadLevel = "This method has been moved to an internal class and should not be used anymore.";
        public const string ObsoleteGetResources = "This method has been moved to an internal class. Use Rdata.target instead";
        public const string ObsoleteIsAvailable = "This method has been moved to an internal class. Use RData.IsAvailable instead";
    }
}
