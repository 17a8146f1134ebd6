// Clue-strip layouts: the look of a grid with row and column number strips, read from the
// "mosaicinfo" elements of "stages.xml". Nothing draws with them; the store exists so that
// data files that carry them load and keep them.
#pragma once

#include <string>
#include <vector>

class TiXmlElement;

class TMosaicLayoutInfo {
 public:
  virtual ~TMosaicLayoutInfo() = default;
  // Absent texture names take their defaults; absent fonts, sizes and flags keep the value
  // the record already holds.
  virtual void Load(const TiXmlElement* element);

  std::string id;
  std::string crossvert;
  std::string crosshorz;
  std::string over;
  std::string highlight;
  std::string overnumbers;
  std::string chain;
  std::string rowback;
  std::string colback;
  std::string rowbackline;
  std::string colbackline;
  std::string basenumbers;
  std::string basenumberslines;
  std::string hintfont = "defaultnumbers";
  int collnumbersheight = 0;
  int rownumberswidth = 0;
  bool drawnumberhints = false;
  int hintx = 10;
  int hinty = 22;
};

// Reads every "mosaicinfo" child of the element; the table takes their number.
void LoadMosaicLayouts(const TiXmlElement* element);
std::vector<TMosaicLayoutInfo>& GetMosaicLayouts();
void ClearMosaicLayouts();
