#pragma once

// Services of the shell that other parts of the shell own (the on-screen keyboard). The shell
// calls them by their plain names; until their own module lands, the definitions in
// AbsentServices.cpp answer as a device without the feature. Those definitions are weak: the
// owner's strong definition replaces them at link time.
void KeyboardDelegateInitialize();
void KeyboardDelegateStartReorientation();
void KeyboardDelegateFinishReorientation();
