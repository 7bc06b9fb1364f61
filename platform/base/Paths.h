// File names and the running program's own place (paths use '/'). The class library's SysUtils
// offers these under the same names; the system calls use them to find what lies beside the program.
#pragma once
#include <string>

std::string ExtractFilePath(const std::string& path);   // with its trailing '/'
std::string ExtractFileName(const std::string& path);
std::string ChangeFileExt(const std::string& path, const std::string& ext);

// The running program's own file path (ParamStr(0)).
std::string ApplicationExeName();
// The folder of the running program, with its trailing '/': where its settings files and
// libraries lie.
std::string ApplicationFolder();
// Tests only: make the program's path (and so its folder) look like path; "" restores the real one.
void OverrideApplicationExeName(const std::string& path);
