// The Qt widgetset: shows the component model's forms as real windows and feeds user input back
// through the model's user entry points. Only the program entries and the tests include it.
#pragma once

// Creates the Qt application (from the program's argc/argv) and installs the Qt widgetset as the
// model's widgetset. Call once, before the first form is created.
void InstallQtWidgetset(int& argc, char** argv);
