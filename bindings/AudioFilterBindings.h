#pragma once

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Scripting/ScriptingObjectOfType.h"

// Native bodies of the internal calls of the six filter components and the reverb zone, all
// registered from AudioFilterBindings.cpp (one table of getter and setter pairs). A filter's
// setter stores the value as it is and pushes every parameter to its unit; a zone's setter
// stores, clamps every value and applies the zone at once. A null or destroyed component raises
// NullReferenceException, except the inert chorus feedback. Main thread.
