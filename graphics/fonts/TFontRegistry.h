// TFontRegistry: the process-wide fonts, built once at start-up from "fonts.xml"
// (<anyroot><font id="..." name="descriptor file"/>...) and found by id by text labels and
// tilesets. The registry owns its fonts.
//
// It lives with the fonts rather than beside the other registries of graphics/ because it
// builds ImageFonts, which sit above the graphics library.
#pragma once

#include <map>
#include <string>

class ImageFont;
class TiXmlElement;

class TFontRegistry {
 public:
  TFontRegistry() = default;
  TFontRegistry(const TFontRegistry&) = delete;
  TFontRegistry& operator=(const TFontRegistry&) = delete;
  ~TFontRegistry();

  // Builds a font from every "font" child's "name" and stores it under its "id" (a missing
  // attribute reads as ""). A later font with the same id replaces (and frees) the earlier one.
  void LoadFonts(const TiXmlElement* root);
  // The font stored under the id, or null.
  ImageFont* GetFont(const std::string& id) const;

  std::map<std::string, ImageFont*> mFonts;
};

// The registry, created empty on first use. Once shutdown has begun it creates nothing and
// answers null when the registry is gone.
TFontRegistry* GetFontRegistry();
// Deletes the registry and its fonts (shutdown; also between tests).
void DeleteFontRegistry();
// The start-up step: the registry, filled from the XML file when it loads.
void LoadFontRegistry(const std::string& fileName);
