#pragma once

#include <cstdint>

namespace dizozud { namespace animation { struct ControllerConstant; } }

// Whether a controller blob read from data may be evaluated: the kernel follows its indices
// without checking them, so every one is checked here once after the read. Layers name existing
// state machines; default states and transition destinations name existing states or selectors
// (or none); state tree indices name existing trees; tree nodes name later nodes as children,
// leaves a clip below clipCount; every array slot and the value arrays are present. False sets
// `error` to what is wrong. Any thread; reads only.
bool IsValidControllerConstant(const dizozud::animation::ControllerConstant& controller, uint32_t clipCount,
                               const char*& error);
