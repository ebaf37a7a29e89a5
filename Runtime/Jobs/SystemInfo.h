#pragma once

// The processor counts the job queues size themselves by: the online logical processor count,
// read here because the job system sits below the device-information layer, which answers the
// same count (the device treats logical and physical processors alike).
namespace jobs_systeminfo
{
int GetProcessorCount();
int GetPhysicalProcessorCount();
}
