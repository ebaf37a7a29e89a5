namespace App
{
    // The app's languages; English is the default.
    public enum ELanguage
    {
        English = 0,
        French = 1,
        Italian = 2,
        German = 3,
        Spanish = 4,
        Portuguese = 5,
    }
}
