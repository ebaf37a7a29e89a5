#pragma once

class ChannelAssigns;
class Shader;

// The pass the last Material.SetPass applied (its shader and channels, kept by the shader
// asset): GL.Begin and Graphics.DrawMeshNow draw with its channel assignment (null before any
// pass, or once that shader's runtime form is gone: the immediate drawer's default). Main thread.
void SetCurrentPass(Shader* shader, const ChannelAssigns* channels);
const ChannelAssigns* GetCurrentPassChannels();
