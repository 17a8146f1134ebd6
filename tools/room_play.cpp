// room_play: runs a room description headless and prints what it does. See
// tools/roomrunner/RoomRunner.h and the README for the command line, the script and the output.
#include <SDL.h>
#include <SDL_image.h>

#include <iostream>

#include "roomrunner/RoomRunner.h"

int main(int argc, char** argv) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::cerr << "room_play: SDL_Init failed: " << SDL_GetError() << "\n";
    return 1;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  int status = RoomPlayMain(argc, argv, std::cout, std::cerr);
  std::cout.flush();
  IMG_Quit();
  SDL_Quit();
  return status;
}
