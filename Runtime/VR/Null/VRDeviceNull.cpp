// The null device has no behaviour beyond its header's answers.
#include "Runtime/VR/Null/VRDeviceNull.h"
