namespace AudioKit
{
    // Told that an audio object has played to its end; combined delegates run in the order
    // they were combined.
    public delegate void AudioEventDelegate(AudioObject audioObject);
}
