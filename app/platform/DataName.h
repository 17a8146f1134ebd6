// The rule for names that come from data files and name files or folders of the program: a name
// is relative and has no ".." segment, so it never reaches outside the folder it is read from.
// The platform's folders and the file layer (app/TFile.h) both hold names to it.
#pragma once

#include <string>

// True for a relative name without "..": what a data file may name.
bool IsSafeDataName(const std::string& name);
