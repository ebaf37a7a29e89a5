#pragma once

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
