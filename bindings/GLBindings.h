#pragma once

class ChannelAssigns;

// The pass the last Material.SetPass applied: GL.Begin and Graphics.DrawMeshNow draw with its
// channel assignment (null before any pass: the immediate drawer's default). Main thread.
void SetCurrentPassChannels(const ChannelAssigns* channels);
const ChannelAssigns* GetCurrentPassChannels();
