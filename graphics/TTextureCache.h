// The texture cache: one process-wide map from name to a weak reference, so every drawable that
// asks for a name while its texture lives shares one SDL texture, and the texture is freed as
// soon as the last drawable lets go of it. The cache holds no strong reference, has no size
// limit and evicts nothing: a dead entry stays until its name is asked for again.
//
// The three getters share the map, keyed by the name they were given, so the first loader that
// succeeds under a name decides what every later request for that name gets while it lives.
#pragma once

#include <map>
#include <string>

#include "common/RefPtr.h"
#include "graphics/TTexture.h"

class TTextureCache {
 public:
  // A live texture under the name, or an empty handle (a dead entry is erased).
  RefPtr<TTexture> Find(const std::string& name);
  // Stores the texture when it holds an SDL texture and answers the handle; otherwise deletes
  // it and answers an empty handle, so the next request tries to load again.
  RefPtr<TTexture> Store(const std::string& name, TTexture* loaded);
  size_t GetEntryCount() const { return mEntries.size(); }

 private:
  std::map<std::string, WeakRefPtr<TTexture>> mEntries;
};

TTextureCache* GetTextureCache();

// A single image: "assets/" + name (".png", then ".jpg", when the name has no '.').
RefPtr<TTexture> GetTexture(const std::string& name);
// A colour image and an alpha image (alpha from the alpha image's red channel); keyed by the
// colour name.
RefPtr<TTexture> GetTextureColorAlpha(const std::string& colorName, const std::string& alphaName,
                                      bool requireBoth);
// A paletted level picture, keeping its palette and the index of every pixel.
RefPtr<TTexture> GetPalettedTexture(const std::string& name);
// A name with '_' names a colour and alpha pair (the name itself for both halves); any other
// name a single image.
RefPtr<TTexture> GetTextureByName(const std::string& name, bool requireBoth);

// Called once during shutdown; it reports nothing.
void LogUnfreedTextures();
