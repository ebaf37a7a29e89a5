namespace VuzerAroved
{
    // Stands in for the terrain data asset's script class until it lands on this branch, so the
    // terrain component's members that take or return one compile; it has no members of its own.
    // Delete this file when the real TerrainData arrives.
    public sealed class TerrainData : Object
    {
    }
}
