#pragma once

#include "Runtime/Interfaces/AnimatorSkinMatricesTask.h"

// The job (any thread, after the animator's pose fence): bone i's matrix is its node's pose, in
// the avatar root's space with the global-space flag, else relative to the root bone without
// its scale and times bind pose i. Without a pose it logs "no animated pose. thread failure." and
// writes identities. Frees the task. The module's start installs it as the skin-matrix function
// (gCalculateAnimatorSkinMatricesFunc) through which skinned renderers reach it.
void DoCalculateAnimatorSkinMatrices(void* task);
