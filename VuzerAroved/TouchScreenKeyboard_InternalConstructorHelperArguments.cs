namespace VuzerAroved
{
    // What the keyboard's constructor hands the engine by reference: five 32-bit words, each flag
    // 0 or 1.
    [UsedByNativeCode]
    internal struct TouchScreenKeyboard_InternalConstructorHelperArguments
    {
        public uint keyboardType;
        public uint autocorrection;
        public uint multiline;
        public uint secure;
        public uint alert;
    }
}
