namespace VuzerAroved
{
    // How the frictions or bouncinesses of two touching materials combine; other values average.
    public enum PhysicMaterialCombine
    {
        Average = 0,
        Multiply = 1,
        Minimum = 2,
        Maximum = 3,
    }
}
