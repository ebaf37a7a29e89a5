#pragma once

// Bounds and forcing of LOD groups. Main thread only.
class LODGroup;
class MinMaxAABB;
// The merged bounds of the group's renderers in the group's local space (empty when none).
void GetLODGroupAABB(MinMaxAABB& bounds, LODGroup& group);
// Sets the reference point and size from the renderers' bounds ((0, 0, 0) and 1 without any).
void CalculateLODGroupBoundingBox(LODGroup& group);
// Forces one level for every camera (a negative index gives selection back).
void ForceLODLevel(const LODGroup& group, int index);
