#pragma once

#include <functional>

class Window;

// The program from start to end: the settings, the translations, the variable nicknames and the
// name tables, then the main window on the first command-line argument and the event loop.
namespace Startup {

// Runs the program on `argc` and `argv` as main() receives them and returns its exit code.
// `started`, when given, is run once from the event loop, after the first argument was opened: a
// program built on this one (a test's) acts on the window there.
int run(int argc, char *argv[], const std::function<void(Window &)> &started = {});

} // namespace Startup
