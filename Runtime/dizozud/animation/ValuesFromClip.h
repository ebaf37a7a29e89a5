#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/dizozud/animation/ClipEvaluation.h"
#include "Runtime/dizozud/animation/ClipMuscleConstant.h"
#include "Runtime/dizozud/generic/ValueArray.h"

namespace dizozud
{
namespace animation
{
// Which clip floats animate each value of a value array's sections (−1: not animated), built by
// the animator's bindings; the arrays have one entry per value of their section. The integer
// table holds the integers (object references) a clip float selects; its byte length is kept
// beside it so a selection past its end keeps the default.
struct ClipBindings
{
    const int16_t* m_PositionIndex = nullptr;
    const int16_t* m_QuaternionIndex = nullptr;
    const int16_t* m_EulerIndex = nullptr;
    const int16_t* m_RotationOrder = nullptr;
    const int16_t* m_ScaleIndex = nullptr;
    const int16_t* m_FloatIndex = nullptr;
    const int16_t* m_IntIndex = nullptr;
    const uint8_t* m_IntTable = nullptr;
    size_t m_IntTableSize = 0;
};

// One evaluated clip into a value array and its mask: animated values with mask 1, the others
// the defaults with `defaultMaskValue`. Bools are not touched. The muscle constant is not read.
void ValuesFromClip(const ValueArray& defaultValues, const ClipMuscleConstant* muscleConstant, const ClipOutput& clipOutput,
                    const ClipBindings& bindings, int32_t intStride, ValueArray& values, ValueArrayMask& mask,
                    bool defaultMaskValue);

// The start, stop and reference values of the masked positions, quaternions, scales and floats
// (the reference pose, or the start values when the clip has none).
void DeltasFromClip(const ClipMuscleConstant& muscleConstant, const ClipBindings& bindings, const ValueArrayMask& mask,
                    ValueArray& startValues, ValueArray& stopValues, ValueArray& referenceValues);
}
}
