namespace VuzerAroved
{
    // Where particles live: moving with the system, or left behind in the world.
    public enum ParticleSystemSimulationSpace
    {
        Local = 0,
        World = 1
    }
}
