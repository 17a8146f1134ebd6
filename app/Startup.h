// The program's spine: start-up, the data start-up with its log lines, the frame loop until
// a quit, and the ordered teardown. Everything runs on the main thread.
#pragma once

// The whole program; returns the process's exit code (1 when SDL, the window or every
// renderer fails; 0 after a normal run).
int RunProgram();

// The pieces of RunProgram, in order (tests run them one by one):
// The program's folder becomes current; the game and maker names are set and the per-user
// folders made before anything can log, so the log always lands in the per-user folder.
void PrepareFolders();
// "termins.xml" into the term table.
void LoadTerms();
// SDL, the application object, the display, the settings, the window, the renderer and
// InitApplication. 0 when all is up, else the exit code.
int StartEngine();
// Loads the start-up data through the engine services, logging each step, and opens the
// first window. Always true.
bool InitApplication();
// Frames until a quit is requested.
void RunUntilQuit();
// Saves the settings, releases every service in order, then the renderer, the window and
// SDL. With permanently false (tests) the global getters may create again afterwards.
void ShutdownApplication(bool permanently = true);
void ReleaseServices(bool permanently = true);
