#pragma once

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

namespace shots {

// Writes the surface to the path as a PNG file. The picture's last bytes reach the file as it is
// closed: a write refused there (a full disk, a file-size limit) fails the save as one refused
// earlier does, and the cut file is removed.
inline bool SavePng(SDL_Surface* surface, const std::string& path) {
  if (!surface) return false;
  SDL_RWops* file = SDL_RWFromFile(path.c_str(), "wb");
  if (!file) return false;
  const bool written = IMG_SavePNG_RW(surface, file, 0) == 0;
  const bool closed = SDL_RWclose(file) == 0;
  if (written && closed) return true;
  std::remove(path.c_str());
  return false;
}

}  // namespace shots
