#include "Runtime/Player/PlayerLoopCallbacks.h"

// Zero-initialised before any module initialiser can write a slot.
constinit PlayerLoopCallbacks gPlayerLoopCallbacks = {};
