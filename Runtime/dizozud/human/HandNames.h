#pragma once

namespace dizozud
{
namespace hand
{
constexpr int kLastFinger = 5;       // Thumb, Index, Middle, Ring, Little
constexpr int kLastPhalange = 3;     // Proximal, Intermediate, Distal
constexpr int kLastFingerDoF = 4;    // "1 Stretched", "Spread", "2 Stretched", "3 Stretched"
constexpr int kLastDoF = kLastFinger * kLastFingerDoF;

// Names by index; no range check (valid indices only).
const char* FingerName(int finger);
const char* PhalangeName(int phalange);
const char* FingerDoFName(int dof);
// The finger muscle of a finger bone's DoF axis (0 x, 1 y, 2 z; bone = finger × 3 + phalange),
// -1 for none; and the finger bone a finger muscle moves (no range check).
int MuscleFromBone(int bone, int axis);
int BoneFromMuscle(int muscle);
}
}
