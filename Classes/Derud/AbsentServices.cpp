#include "Classes/Derud/AbsentServices.h"

#define DERUD_ABSENT_SERVICE __attribute__((weak))

// No on-screen keyboard: nothing to create or re-orient.
DERUD_ABSENT_SERVICE void KeyboardDelegateInitialize() {}
DERUD_ABSENT_SERVICE void KeyboardDelegateStartReorientation() {}
DERUD_ABSENT_SERVICE void KeyboardDelegateFinishReorientation() {}
