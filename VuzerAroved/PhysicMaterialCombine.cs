namespace VuzerAroved
{
    // How the frictions or bouncinesses of two touching materials combine; other values average.
    public enum PhysicMaterialCombine
    {
        CombineAverage = 0,
        CombineMultiply = 1,
        CombineMinimum = 2,
        CombineMaximum = 3,
    }
}
