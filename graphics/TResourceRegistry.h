// TResourceRegistry: images preloaded at start-up from "resources.xml"
// (<anyroot><item name="..."/>...). It holds one StaticImage per name for the whole run, so the
// textures stay in the texture cache and later loads of the same names share them.
#pragma once

#include <string>
#include <vector>

#include "graphics/StaticImage.h"

class TResourceRegistryListener {
 public:
  virtual ~TResourceRegistryListener() = default;
  // After image index of count has been loaded.
  virtual void OnResourceLoaded(int index, int count) {
    (void)index;
    (void)count;
  }
};

class TResourceRegistry {
 public:
  TResourceRegistry() = default;
  TResourceRegistry(const TResourceRegistry&) = delete;
  TResourceRegistry& operator=(const TResourceRegistry&) = delete;
  ~TResourceRegistry();

  // One image per name, loaded in file order; a missing image leaves its image empty.
  void LoadImages();
  // Releases every image (and so their textures) and forgets the names.
  void DestroyImages();

  TResourceRegistryListener* mListener = nullptr;  // not owned; none in this game
  std::vector<std::string> mNames;
  std::vector<StaticImage> mImages;
};

// The current registry, or null before the first CreateResourceRegistry.
TResourceRegistry* GetResourceRegistry();
// Releases the current registry's images and deletes it, then makes a new one the current one
// and reads the names of the XML file into it (none when the file cannot be read).
TResourceRegistry* CreateResourceRegistry(const std::string& fileName);
// Releases the current registry's images and names.
void DestroyResourceImages();
// Deletes the current registry (shutdown; also between tests).
void DeleteResourceRegistry();
