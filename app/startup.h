#pragma once

#include <functional>

class QWidget;

// The whole program: answers --help and --version, registers the built-in images, opens
// line.db in the data folder (platform::dataLocation: beside the executable unless installed),
// builds and shows the main window and runs the event loop. Returns the exit code.
// `beforeShow`, when given, is handed the main window once it is built, just before it is first
// shown; the launcher passes none, the start-up benchmark installs its first-frame probe there.
int ondrelMain(int argc, char** argv, const std::function<void(QWidget&)>& beforeShow = {});

// Registers the built-in pictures (":/skn/images/...") with Qt's resource system. Needs no
// application object; safe to call more than once.
void registerBuiltInImages();
