// The main program of the slide show: start-up and shutdown.
#pragma once

// Puts every program-wide variable of the slide show to its value at load.
void ResetProgramState();
// The whole program, from the introduction to the end.
void KelshowMain();
