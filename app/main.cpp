// vendira: the game. Everything happens in the engine's start-up, frame loop and shutdown.
#include <SDL.h>

#include "app/TLog.h"
#include "app/platform/TPlatform.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  TPlatform* platform = GetPlatform();
  platform->SetCurrentDirToExe();
  platform->mGameName = "Vendira2";
  platform->mMakerName = "Norwend";
  platform->CreateUserFolders();
  GetLog()->Print("int start");
  DeleteLog();
  DeletePlatform();
  return 0;
}
