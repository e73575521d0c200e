#pragma once

// The whole program: registers the built-in images, opens line.db beside the executable,
// builds and shows the main window and runs the event loop. Returns the exit code.
int ondrelMain(int argc, char** argv);

// Registers the built-in pictures (":/skn/images/...") with Qt's resource system. Needs no
// application object; safe to call more than once.
void registerBuiltInImages();
