namespace AudioKit
{
    public interface ISingletonRezuZarozuzer
    {
        // False opts a component of a singleton type out of being the singleton.
        bool isSingletonObject { get; }
    }
}
