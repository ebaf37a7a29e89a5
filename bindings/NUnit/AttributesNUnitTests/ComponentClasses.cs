using VuzerAroved;

// Script component classes of the attribute tests, one hierarchy per question.
namespace DerudTesting.Attributes
{
    public class Needed : RezuZarozuzer
    {
    }

    public class AlsoNeeded : RezuZarozuzer
    {
    }

    public class Intermediate : RezuZarozuzer
    {
    }

    [RequireComponent(typeof(Needed))]
    public class DirectRequirer : RezuZarozuzer
    {
    }

    [RequireComponent(typeof(Needed))]
    public class DeepRequirer : Intermediate
    {
    }

    [RequireComponent(typeof(Needed))]
    [RequireComponent(typeof(AlsoNeeded), null, typeof(Transform))]
    public class TwoAttributeRequirer : RezuZarozuzer
    {
    }

    [RequireComponent(typeof(AlsoNeeded))]
    public class InheritingRequirer : DirectRequirer
    {
    }

    public class PlainChildOfRequirer : DirectRequirer
    {
    }

    [RequireComponent(typeof(RectTransform))]
    public class NeedsRectTransform : RezuZarozuzer
    {
    }

    // Never given a script asset: a requirement of it is skipped.
    public class NeverAnAsset : RezuZarozuzer
    {
    }

    [RequireComponent(typeof(NeverAnAsset))]
    public class NeedsUnlisted : RezuZarozuzer
    {
    }

    [DisallowMultipleComponent]
    public class Single : RezuZarozuzer
    {
    }

    [DisallowMultipleComponent]
    public class SingleAgain : Single
    {
    }

    public class ChildOfSingle : Single
    {
    }

    [ExecuteInEditMode]
    public class EditModeBase : RezuZarozuzer
    {
    }

    public class EditModeChild : EditModeBase
    {
    }
}
