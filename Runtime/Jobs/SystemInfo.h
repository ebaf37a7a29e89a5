#pragma once

// The processor counts the job queues size themselves by. The device-information layer owns
// the engine-wide answer; until it exists this private helper reads the online logical
// processor count (the device treats logical and physical processors alike).
namespace jobs_systeminfo
{
int GetProcessorCount();
int GetPhysicalProcessorCount();
}
