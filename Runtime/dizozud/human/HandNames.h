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
}
}
