// Fuzz entry points for the data files of the graphics layer, one per format. libFuzzer
// drives them from the fuzz_*.cpp programs here (-DVENDIRA_FUZZ=ON, clang only), and the
// corpus replay test (tests/graphics/FuzzReplayTest.cpp) runs them on the sample files and
// damaged copies of them in every normal test run. Each must return in bounded time and
// memory whatever the bytes are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/IniFile.h"
#include "common/RefPtr.h"
#include "graphics/AnimObject2.h"
#include "graphics/ImageHeader.h"
#include "graphics/TParticleSystem.h"
#include "graphics/TTexture.h"
#include "graphics/TTrajectory.h"
#include "graphics/TVideoWindow.h"

inline void FuzzTrajectoryFile(const uint8_t* data, size_t size) {
  TTrajectoryStore store;
  if (!store.LoadFromBytes(data, size, "fuzz")) return;
  // Whatever loaded must measure and place without trouble.
  for (uint32_t i = 0; i < store.GetCount(); ++i) {
    TTrajectory copy = *store.Get(i);
    if (copy.mPoints.size() <= 64) copy.ComputeSegmentLengths();
    copy.ComputeLength();
    copy.PlaceAt(0, 0);
  }
}

inline void FuzzVideoFile(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (bool splitAlpha : {false, true}) {
    TVideoWindow video;
    video.SetSplitAlpha(splitAlpha);
    video.SetLoopLimit(-1);
    if (video.OpenFromBytes(bytes, "fuzz") <= 0.0f) continue;
    int w = video.GetImageWidth();
    int h = video.GetImageHeight();
    std::vector<uint32_t> pixels;
    if (w > 0 && h > 0 && static_cast<long>(w) * h <= (1L << 20)) pixels.resize(static_cast<size_t>(w) * h);
    float play = 0.0f;
    for (int step = 0; step < 48 && video.HasData(); ++step) {
      play += 0.07f;
      video.Advance(play);
      if (video.IsLooped()) {
        video.ClearLooped();
        play = 0.0f;
      }
      if (!pixels.empty()) video.CopyFrame(pixels.data(), w, w, h, splitAlpha, true);
    }
    video.MaskAt(0, 0);
  }
}

// A particle-system description: read, then emitted and stepped for a while.
inline void FuzzParticleIni(const uint8_t* data, size_t size) {
  IniFile_t ini;
  ini.Parse(reinterpret_cast<const char*>(data), size, true);
  TParticleSystem system("", RefPtr<TTexture>());
  if (!system.LoadParticleInfo(ini, "Default")) return;
  system.SetLocation(10.0f, 10.0f);
  system.Fire();
  for (int step = 0; step < 20; ++step) {
    system.Update(0.05f);
    system.StepParticles(0.05f);
  }
}

// A sprite animation description: its "Main" section read into an animation.
inline void FuzzSpriteIni(const uint8_t* data, size_t size) {
  IniFile_t ini;
  ini.Parse(reinterpret_cast<const char*>(data), size, true);
  const IniSection_t* main = ini.FindSection("Main");
  if (!main) return;
  AnimObject2 animation;
  std::string spriteName;
  main->GetString("Sprite", "", spriteName);
  animation.LoadSprite(*main, ini.FindSection(spriteName), "fuzz");
  animation.Restart();
}

// A picture file as the texture loaders read it from "assets/" in the working folder: the header
// check, the refusals of what the image library cannot survive, then the decoder, as a level
// picture and as an ordinary one, under a name the loader reads as a TGA and under one it does
// not. An ordinary picture may declare up to 16384 x 16384 pixels, gigabytes to decode and
// convert whatever the file holds; that bound is the engine's own, so pictures declaring more
// than a level's cells are decoded as level pictures only, which refuse them unread.
inline void FuzzImageFile(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string name : {"fuzz.img", "fuzz.tga"}) {
    {
      std::ofstream out("assets/" + name, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    TTexture level;
    level.LoadPaletted(name);
    long long w = 0, h = 0;
    if (ReadImageHeaderSize(bytes, w, h, name) && IsImageSizeAcceptable(w, h) && w * h <= kMaxLevelCells) {
      TTexture picture;
      picture.LoadImage(name);
    }
  }
}
