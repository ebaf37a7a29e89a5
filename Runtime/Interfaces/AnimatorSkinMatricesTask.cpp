/*
 * Defines the global skin-matrix function pointer, which starts out null.
 */
#include "Runtime/Interfaces/AnimatorSkinMatricesTask.h"

CalculateAnimatorSkinMatricesFunc gCalculateAnimatorSkinMatricesFunc = nullptr;
