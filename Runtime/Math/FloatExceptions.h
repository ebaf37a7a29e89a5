#pragma once

// Called once during the engine's start-up without graphics. On this platform it leaves the
// processor's default floating-point environment in force: no traps, round to nearest.
void InitFloatExceptions();
