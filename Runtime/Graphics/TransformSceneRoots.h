#pragma once

// The share of the scene manager that the transform hierarchy uses (each scene's list of root
// transforms, the active scene, the scene being integrated) lives with the scene manager.
// Its members that the hierarchy calls are defined in TransformSceneRoots.cpp, so that the
// hierarchy links without the rest of the scene manager.
#include "Runtime/SceneManager/SceneManager.h"
