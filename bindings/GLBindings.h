#pragma once

class ChannelAssigns;
class Shader;

// The pass the last Material.SetPass applied: GL.Begin and Graphics.DrawMeshNow draw with its
// channel assignment (null before any pass: the immediate drawer's default). The assignment is
// forgotten when the runtime form of `shader`, whose pass it is, is destroyed (a new text, or
// the shader failing while drawing): a later draw asks for a new SetPass. Main thread.
void SetCurrentPassChannels(const ChannelAssigns* channels, const Shader* shader = nullptr);
const ChannelAssigns* GetCurrentPassChannels();
