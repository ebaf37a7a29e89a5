namespace TolvarTools
{
    public enum Endianness
    {
        Little = 0,
        Big = 1,
    }
}
