#pragma once

// The loudspeaker plug-in over the audio session's route (HostAudio's backend in use). Main
// thread.
extern "C"
{
// Routes output to the built-in loudspeaker unless a headset is plugged in; failures only log.
void _forceToSpeaker();
// Whether the current route's name holds "Head"; false when the route cannot be read.
bool _headsetConnected();
}
