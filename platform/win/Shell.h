// The shell's open operation: hands a document, web link or mail link to the desktop's opener.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TObject;

// Show commands as the callers pass them; the desktop's opener decides how the window appears.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_NORMAL = 1, SW_SHOW = 5 };
// Results below 33 are failures, as with the system's shell.
enum : int { SE_ERR_FNF = 2, SE_ERR_NOASSOC = 31 };

// Starts "xdg-open file" and returns at once, without waiting for the opener. operation is "open"
// or null (the default operation); any other operation is not offered (SE_ERR_NOASSOC). A relative
// file is taken from directory, or from the current directory when directory is null or empty.
// owner, parameters and show are accepted and not used: the opener takes one argument only.
// Returns a value above 32 when the opener started, 0 or an SE_ERR_ code otherwise.
intptr_t ShellExecuteA(const TObject* owner, const char* operation, const char* file, const char* parameters,
                       const char* directory, int show);

// Starts argv[0] (searched in PATH unless it holds a '/') with the argument vector, never through a
// shell, in directory (empty: the current one), detached: the call returns once the program has been
// executed, leaves no child to reap, and hands the program none of this process's descriptors
// except standard input, output and error. False when the program could not be started.
bool SpawnDetached(const std::vector<std::string>& argv, const std::string& directory);

// What ShellExecuteA starts programs with; tests install one that records the argument vector.
// An empty launcher restores SpawnDetached.
using TShellLauncher = std::function<bool(const std::vector<std::string>& argv, const std::string& directory)>;
void SetShellLauncher(TShellLauncher launcher);
