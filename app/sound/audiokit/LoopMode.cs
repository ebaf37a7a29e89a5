namespace AudioKit
{
    // How an item loops (played out by AudioObject). 3 is an older value: a looping source that
    // is also a loop sequence.
    public enum LoopMode
    {
        DoNotLoop = 0,
        LoopSubitem = 1,
        LoopSequence = 2,
        LoopSubitemAndSequence = 3,
        PlaySequenceAndLoopLast = 4,
        IntroLoopOutroSequence = 5,
    }
}
