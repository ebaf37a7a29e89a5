#pragma once

// The world-is-playing flag behind IsWorldPlaying (GameManager.h). The player plays always;
// tools and tests set edit mode (false) to see what edit mode does. Main thread.
void SetIsWorldPlaying(bool playing);
