#pragma once

#include "Runtime/Containers/DerudString.h"

class ProceduralMaterial;
struct SubstanceInput;

// Whether a procedural input is visible: its "visibleIf" condition evaluated against the
// material's current input values. The condition is a small expression language (booleans,
// numbers, input references such as input.Switch or input["Color"].w, arithmetic, comparisons,
// logic and brackets), tokenized one token at a time, ordered by shunting-yard into reverse
// Polish order and evaluated on a stack. Every error is logged and makes the input visible, so
// a broken condition never hides an input. An input name the material lacks is visible.
//
// Numbers are read in the C locale whatever the process locale is.
bool IsProceduralInputVisible(const ProceduralMaterial* material, const DerudStr& name);

namespace proceduralvisibility
{
// One token or value.
struct Node
{
    enum Type : int { kBoolean = 0, kNumber = 1, kInput = 2, kOperator = 3 };
    int type = kBoolean;
    int op = 0;  // operator code; for an input reference its component code 17 (x) to 20 (w)
    bool boolean = false;
    float number = 0.0f;
    const SubstanceInput* input = nullptr;
};

bool asBool(const Node& node, const ProceduralMaterial* material);
float asFloat(const Node& node, const ProceduralMaterial* material);

// The whole evaluation of one condition text (what IsProceduralInputVisible runs on the named
// input's "visibleIf").
bool EvaluateCondition(const ProceduralMaterial* material, const char* condition);
}
