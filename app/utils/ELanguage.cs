namespace App
{
    // The app's languages; ENGLISH is the default. A value's name is part of the catalogue's
    // folder and save id (CatalogManager still finds those saved under the earlier names).
    public enum ELanguage
    {
        ENGLISH = 0,
        FRENCH = 1,
        ITALIAN = 2,
        GERMAN = 3,
        SPANISH = 4,
        PORTUGUESE = 5,
    }
}
