/*
 * Keeps one registry for the process: CreateResourceRegistry replaces any current one and fills it
 * with the XML's item names, LoadImages then loads one image per name, and DestroyImages or
 * DeleteResourceRegistry release them. LoadImages sizes its images from the names, so the names
 * must be read first.
 */
#include "graphics/TResourceRegistry.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"

namespace {
TResourceRegistry* gResourceRegistry = nullptr;
}

TResourceRegistry::~TResourceRegistry() { DestroyImages(); }

void TResourceRegistry::LoadImages() {
  mImages.clear();
  mImages.resize(mNames.size());
  const int count = static_cast<int>(mNames.size());
  for (int i = 0; i < count; ++i) {
    mImages[i].Load(mNames[i]);
    if (mListener) mListener->OnResourceLoaded(i, count);
  }
}

void TResourceRegistry::DestroyImages() {
  // Swapping with an empty vector releases the vector's storage as well as its images.
  std::vector<StaticImage>().swap(mImages);
  mNames.clear();
}

TResourceRegistry* GetResourceRegistry() { return gResourceRegistry; }

TResourceRegistry* CreateResourceRegistry(const std::string& fileName) {
  DeleteResourceRegistry();
  gResourceRegistry = new TResourceRegistry();
  std::vector<const TiXmlElement*> items;
  XmlGetChildren(LoadXmlDocument(fileName), "item", items);
  for (const TiXmlElement* item : items) gResourceRegistry->mNames.push_back(XmlGetAttribute(item, "name"));
  ReleaseXmlDocument();
  return gResourceRegistry;
}

void DestroyResourceImages() {
  if (gResourceRegistry) gResourceRegistry->DestroyImages();
}

void DeleteResourceRegistry() {
  DestroyResourceImages();
  delete gResourceRegistry;
  gResourceRegistry = nullptr;
}
