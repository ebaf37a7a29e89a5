#pragma once

// The start-up clock: seconds (double) on the monotonic clock whose origin is the first call.
// The time manager measures frames with it. It belongs to the platform layer; it lives here
// until that layer exists, and the layer may install its own source.
//
// Any thread may read it; the source is replaced on the main thread only (at start-up, or by a
// test), never while another thread reads.
double GetTimeSinceStartup();

// A replacement source (tests drive time by hand with one). Null restores the monotonic clock,
// whose origin stays the first call ever made.
typedef double StartupClockSource();
void SetTimeSinceStartupSource(StartupClockSource* source);
StartupClockSource* GetTimeSinceStartupSource();
