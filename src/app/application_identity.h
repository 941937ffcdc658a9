// The program's name as Qt and the desktop know it.
#pragma once

namespace kavrilo::app {

// The program's version, from the build's project version.
extern const char* const kVersion;

// Sets the application and organisation names.
// No display name is set: window systems append an explicit display name to every window
// title that does not end in it, and the main window's caption already names the program.
void SetApplicationIdentity();

}  // namespace kavrilo::app
