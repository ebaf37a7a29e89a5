#include "Classes/Derud/AbsentServices.h"

#define DERUD_ABSENT_SERVICE __attribute__((weak))

// No motion sensors are started, so none are cleaned up.
DERUD_ABSENT_SERVICE void SensorsCleanup() {}
DERUD_ABSENT_SERVICE void DerudCoreMotionStart() {}
// No on-screen keyboard: nothing to create or re-orient.
DERUD_ABSENT_SERVICE void KeyboardDelegateInitialize() {}
DERUD_ABSENT_SERVICE void KeyboardDelegateStartReorientation() {}
DERUD_ABSENT_SERVICE void KeyboardDelegateFinishReorientation() {}
// No motion sensors are read until the sensors land.
DERUD_ABSENT_SERVICE void DerudUpdateGyroData() {}
