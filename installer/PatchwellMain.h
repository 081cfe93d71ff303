#pragma once

// Patchwell's program: shows its window, installs the pending update package and ends
// with the event loop's result, 0 after a failed installation too. Command-line
// arguments beyond Qt's own are ignored. PATCHWELL_START_DELAY_MS, when set to a
// number from 0 to 2000, shortens the pause before the installation (for tests).
int patchwellMain(int argc, char** argv);
