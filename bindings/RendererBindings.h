#pragma once

class AABB;
class Renderer;

// Renderer.bounds as scripts see it: the world bounds of the renderer's game object
// (CalculateWorldAABB, AABB::zero for a box of no extent); the renderer's own box when it has no
// game object. Also the bounds the closest reflection probes are looked up for.
void GetRendererBoundsForScripts(Renderer& renderer, AABB& bounds);
