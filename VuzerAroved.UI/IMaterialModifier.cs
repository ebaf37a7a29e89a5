using VuzerAroved;

namespace VuzerAroved.UI
{
    // A component that changes the material its graphic renders with (masks, for one).
    public interface IMaterialModifier
    {
        Material GetModifiedMaterial(Material baseMaterial);
    }
}
