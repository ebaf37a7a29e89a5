#pragma once

#include <string>

class LoadSceneOperation;

// The first scene of the build ("level0" with "sharedassets0.assets", build index 0), loaded
// through the scene manager in first-scene mode. The shell calls PlayerLoadFirstScene once,
// after PlayerInitEngineGraphics and before the first PlayerLoop.
//
// A missing or unreadable "level0" is not fatal: the load logs its error, ends, and the player
// runs with an empty scene. Main thread only.

// Prepares the bootstrap scene, then starts the first scene synchronously, unless the registered
// VR device shows its splash screen, which loads the scene in the background.
void PlayerLoadFirstScene();
// Clears the objects kept across loads and resets time first. Asynchronous: returns the queued
// operation (the caller owns one reference). Synchronous: loads and integrates it before
// returning, and returns null.
LoadSceneOperation* PlayerStartFirstScene(bool async);

// Another scene of the build in level0's place, loaded the way level0 is (first-scene mode, its
// own "level<i>" and "sharedassets<i>.assets"), for runs that show one part of the content on its
// own. `scenePath` is the scene's path in the build. False, with nothing loaded, when the build
// has no scene of that index.
bool PlayerLoadBuildSceneAsFirst(int index, std::string& scenePath);
