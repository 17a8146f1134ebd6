// TDoubleScoreObject ("doublescore", kind 67): a plain scene object that carries a time for the
// double-score executer of a game shell ("time", 9 seconds when the description gives none).
#pragma once

#include "scene/TObject.h"

class TDoubleScoreObject : public TObject {
 public:
  TDoubleScoreObject() = default;
  ~TDoubleScoreObject() override = default;

  int32_t GetType() override { return 67; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  float mTime = 7.0f;  // before the description is read
};
