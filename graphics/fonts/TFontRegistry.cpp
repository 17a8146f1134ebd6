/*
 * Keeps the process-wide font registry, a map from id to ImageFont that is created on first use
 * and owns its fonts. LoadFontRegistry fills it from an XML document's font elements, and
 * DeleteFontRegistry tears it down.
 */
#include "graphics/fonts/TFontRegistry.h"

#include <tinyxml.h>

#include <vector>

#include "app/EngineServices.h"
#include "app/XmlHelpers.h"
#include "graphics/fonts/ImageFont.h"

namespace {
TFontRegistry* gFontRegistry = nullptr;
}

TFontRegistry::~TFontRegistry() {
  // Each stored font is owned here, so it is freed with the registry.
  for (auto& entry : mFonts) delete entry.second;
  mFonts.clear();
}

void TFontRegistry::LoadFonts(const TiXmlElement* root) {
  std::vector<const TiXmlElement*> fonts;
  XmlGetChildren(root, "font", fonts);
  for (const TiXmlElement* element : fonts) {
    ImageFont* font = new ImageFont(XmlGetAttribute(element, "name"));
    // For a new id, operator[] makes a null slot and the delete does nothing. A repeated id frees
    // the font built earlier.
    ImageFont*& slot = mFonts[XmlGetAttribute(element, "id")];
    // Fonts are loaded before any label looks one up, so nothing holds the one replaced.
    delete slot;
    slot = font;
  }
}

ImageFont* TFontRegistry::GetFont(const std::string& id) const {
  auto found = mFonts.find(id);
  return found == mFonts.end() ? nullptr : found->second;
}

TFontRegistry* GetFontRegistry() {
  // After shutdown begins, nothing is recreated, so a call after DeleteFontRegistry answers null.
  if (!gFontRegistry && !IsShuttingDown()) gFontRegistry = new TFontRegistry();
  return gFontRegistry;
}

void DeleteFontRegistry() {
  delete gFontRegistry;
  gFontRegistry = nullptr;
}

void LoadFontRegistry(const std::string& fileName) {
  TFontRegistry* registry = GetFontRegistry();
  const TiXmlElement* root = LoadXmlDocument(fileName);
  // The document is released whether or not fonts were loaded.
  if (registry && root) registry->LoadFonts(root);
  ReleaseXmlDocument();
}
