namespace AudioKit
{
    // How a play chooses among an item's sub-items (the choice is AudioController's).
    public enum AudioPickSubItemMode
    {
        Disabled = 0,
        Random = 1,
        RandomNotSameTwice = 2,
        Sequence = 3,
        SequenceWithRandomStart = 4,
        AllSimultaneously = 5,
        TwoSimultaneously = 6,
        StartLoopSequenceWithFirst = 7,
        RandomNotSameTwiceOddsEvens = 8,
    }
}
