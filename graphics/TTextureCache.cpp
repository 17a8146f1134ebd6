/*
 * Each getter asks Find for a live texture under its key and, only on a miss, builds a new
 * TTexture and hands it to Store, which keeps a weak reference only when the load produced an SDL
 * texture. Paletted pictures are default-constructed and then loaded through LoadPaletted.
 */
#include "graphics/TTextureCache.h"

RefPtr<TTexture> TTextureCache::Find(const std::string& name) {
  auto it = mEntries.find(name);
  if (it == mEntries.end()) return RefPtr<TTexture>();
  if (it->second.IsAlive()) return it->second.Lock();
  // A dead entry is removed only here, when its name is asked for again.
  mEntries.erase(it);
  return RefPtr<TTexture>();
}

RefPtr<TTexture> TTextureCache::Store(const std::string& name, TTexture* loaded) {
  RefPtr<TTexture> handle(loaded);
  // A failed load is dropped through the handle and nothing is stored, so the next request
  // retries.
  if (!handle || !handle->GetSdlTexture()) {
    handle.Reset();
    return handle;
  }
  mEntries[name] = WeakRefPtr<TTexture>(handle);
  return handle;
}

TTextureCache* GetTextureCache() {
  // Destroyed at exit with the weak references only: textures still held then are not freed
  // by the cache.
  static TTextureCache cache;
  return &cache;
}

RefPtr<TTexture> GetTexture(const std::string& name) {
  TTextureCache* cache = GetTextureCache();
  RefPtr<TTexture> found = cache->Find(name);
  if (found) return found;
  return cache->Store(name, new TTexture(name));
}

RefPtr<TTexture> GetTextureColorAlpha(const std::string& colorName, const std::string& alphaName,
                                      bool requireBoth) {
  TTextureCache* cache = GetTextureCache();
  RefPtr<TTexture> found = cache->Find(colorName);
  if (found) return found;
  return cache->Store(colorName, new TTexture(colorName, alphaName, requireBoth));
}

RefPtr<TTexture> GetPalettedTexture(const std::string& name) {
  TTextureCache* cache = GetTextureCache();
  RefPtr<TTexture> found = cache->Find(name);
  if (found) return found;
  TTexture* texture = new TTexture();
  texture->LoadPaletted(name);
  return cache->Store(name, texture);
}

RefPtr<TTexture> GetTextureByName(const std::string& name, bool requireBoth) {
  // For example, "ui_button" loads colour and alpha from "ui_button", while "logo" loads a single
  // image.
  if (name.find('_') != std::string::npos) return GetTextureColorAlpha(name, name, requireBoth);
  return GetTexture(name);
}

void LogUnfreedTextures() {}
