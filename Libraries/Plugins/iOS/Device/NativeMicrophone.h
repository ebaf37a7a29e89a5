#pragma once

// The microphone plug-in: the authorisation for audio capture (0 not determined, 1 restricted,
// 2 denied, 3 authorised). Main thread.
extern "C" int MicrophoneStatus();
