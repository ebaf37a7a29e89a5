#pragma once

// While not zero, skyboxes draw without the sun's colour: the reflection probe renderer raises it
// around every cube render, so probes do not capture a second sun. The skybox module reads it as
// Skybox::m_DisableSun; it lives here so that the probes, below the skybox, can reach it.
// Main thread.
extern int gSkyboxDisableSun;
