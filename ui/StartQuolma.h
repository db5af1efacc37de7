#pragma once

// Start-up: the main window, then (once it is on screen) the list and About
// windows, hidden, then the event loop until the main window closes. Returns the program's exit code.
int StartQuolma(int &argc, char **argv);
