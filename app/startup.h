#pragma once

// The whole program: registers the built-in images, opens line.db beside the executable,
// builds and shows the main window and runs the event loop. Returns the exit code.
int ondrelMain(int argc, char** argv);
