#pragma once

// The system's preferred microphone, as the speaker and microphone facility reports it, handed
// to the engine's audio through its interface (IAudio::SetDefaultMicrophoneDriver): a
// Microphone call that names no listed device then records from it. With no preference, no
// audio module or no running audio engine the default is cleared (driver 0) or left alone.
// The shell reports once the engine's managers are up. Main thread.
void ReportPreferredMicrophone();
