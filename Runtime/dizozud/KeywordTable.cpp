/*
 * Turns eString indices into pairs of a name and the CRC32 of that name. The pairs are computed
 * from the name list the first time the table is asked for and are read-only afterwards. CRCKey
 * goes through the same accessor, so a lookup by id needs no set-up call before it.
 */
#include "Runtime/dizozud/KeywordTable.h"

#include <cstring>

#include "Runtime/dizozud/CRC32Table.h"

namespace dizozud
{
namespace
{
// A name's position is its eString value, so the list and the enum have to change together. A list
// that is too short still compiles: the tail becomes null pointers, which the constructor would
// hand to CRC32.
const char* const kKeywordNames[eLastString] = {
    "T",
    "Q",
    "S",
    "A",
    "B",
    "C",
    "D",
    "E",
    "X",
    "Y",
    "Z",
    "W",
    "Result",
    "Min",
    "Max",
    "Value",
    "MinMin",
    "MinMax",
    "MaxMin",
    "MaxMax",
    "In",
    "Out",
    "RangeA",
    "RangeB",
    "RangeC",
    "RangeD",
    "RangeE",
    "WeightA",
    "WeightB",
    "WeightC",
    "WeightD",
    "WeightE",
    "OutA",
    "OutB",
    "OutC",
    "OutD",
    "OutE",
    "Num",
    "Den",
    "Rem",
    "DampTime",
    "DeltaTime",
    "PreviousValue",
    "GravityWeight",
    "SrcRefX",
    "DstRefX",
    "SrcPivotX",
    "DstPivotX",
    "RefWeight",
    "PivotWeight",
    "XI",
    "XO",
    "Condition",
    "StateTime",
    "StateSpeed",
    "StateExitTime",
    "DoTransition",
    "NextStateStartTime",
    "TransitionDuration",
    "TransitionOffset",
    "TransitionStartTime",
    "StateMachineWeight",
    "TransitionTime",
    "BlendWeight",
    "StateWeight",
    "StabilizeFeet",
    "RootX",
    "LeftFoot.WeightT",
    "LeftFoot.WeightR",
    "RightFoot.WeightT",
    "RightFoot.WeightR",
    "ComputeSource",
    "LookAt",
    "LeftFootX",
    "RightFootX",
    "LeftFootSpeedT",
    "LeftFootSpeedQ",
    "RightFootSpeedT",
    "RightFootSpeedQ",
    "LeftFootStableT",
    "LeftFootStableQ",
    "RightFootStableT",
    "RightFootStableQ",
    "RootSpeedT",
    "RootSpeedQ",
    "RootStableT",
    "RootStableQ",
    "LeftFootProjX",
    "RightFootProjX",
    "PlantFeet",
    "LeftFootSafeX",
    "RightFootSafeX",
    "PositionX",
    "PositionY",
    "PositionZ",
    "QuaternionX",
    "QuaternionY",
    "QuaternionZ",
    "QuaternionW",
    "ScaleX",
    "ScaleY",
    "ScaleZ",
    "DynamicCurve",
};

struct KeywordTable
{
    ReflectionEntry entries[eLastString];
    KeywordTable()
    {
        std::memset(entries, 0, sizeof(entries));
        for (int i = 0; i < eLastString; ++i)
            entries[i] = ReflectionEntry{CRC32(kKeywordNames[i]), kKeywordNames[i]};
    }
};
}

const ReflectionEntry* ReserveKeywordTable()
{
    // A function-local static is constructed once even when several threads arrive together, and
    // the returned pointer stays valid until program exit.
    static const KeywordTable table;
    return table.entries;
}

uint32_t CRCKey(eString index)
{
    // The index is not range-checked; it must lie from 0 to eLastString - 1.
    return ReserveKeywordTable()[index].id;
}
}
