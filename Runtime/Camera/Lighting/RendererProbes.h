#pragma once

#include "Runtime/Math/SphericalHarmonics.h"

class AABB;
class BaseRenderer;
struct ReflectionSample;
struct VisibleNode;

// What lights one renderer from probes, as the render loops ask per visible renderer.

// Whether the renderer takes its lighting from light probes: blended (usage 1) when the probes
// have cells to walk, one given probe (usage 2) when probes are baked, and never when it has a
// baked or realtime lightmap. Reads the renderer only: per-object light culling jobs call it.
bool IsUsingLightProbesForRendering(const BaseRenderer* renderer, bool canInterpolate, bool probesBaked);
// The renderer's probe lighting: usage 2 its probe, usage 1 the interpolation at its anchor (or
// its bounds' centre when the anchor is gone), walking from its last cell and keeping the cell
// it ends in. False, with out untouched, for other usages. Main thread.
bool GetLightProbeCoefficients(BaseRenderer* renderer, const AABB& worldBounds, SphericalHarmonicsL2& out);
// The probe lighting when the renderer uses probes and has it, else the ambient probe.
void GetAmbientAndLightProbeSHConstants(const VisibleNode& node, const SphericalHarmonicsL2& ambient, bool useProbes,
                                        SphericalHarmonicsL2& out);
// The reflection sample the renderer draws with: the reflection probes' choice at its bounds
// and anchor when its reflection probe usage is on, else (or without a probe manager) a copy of
// the default sample. Main thread.
void GetReflectionSample(const BaseRenderer* renderer, const AABB& worldBounds, const ReflectionSample& defaultSample,
                         ReflectionSample* out);
