namespace AppCollection
{
    // Kept for the records that name it; it holds nothing.
    public class MiniFigDefinition
    {
    }
}
