// vendira: the game. The engine runs start-up, the frame loop and shutdown; the game plugs
// its services into it first.
#include <SDL.h>

#include "app/Startup.h"
#include "game/screens/GameServices.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  RegisterGameServices();
  return RunProgram();
}
