#pragma once

class RenderEventsContext;
class SharedLightData;

// The light's side of the command buffer API (Light.AddCommandBuffer and friends): the event
// context lives in the light's shared record, made on first use. The caller unshares the record
// before it changes the context. A copy of a record (copy-on-write) holds the same buffers, one
// reference more each, so a buffer a script added stays the one it can remove. Installs itself
// into the record's seam at start-up. Main thread.
RenderEventsContext& GetLightRenderEvents(SharedLightData& light);
