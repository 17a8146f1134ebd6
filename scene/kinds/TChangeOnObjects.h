// Picture-cycling puzzles and their checkers.
//   "change_on_click"     TChangeOnClickObject (70) steps to its next "img" picture on every
//                         click it takes, fading the new one in; saves its picture index.
//   "change_on_clickp"    TChangeOnClickParentObject (71) runs after-event actions 0 on every
//                         click it takes while each change-on-click child shows "correct_idx".
//   "change_on_activate"  TChangeOnActivateObject (76) on each activation fades its picture out
//                         and the next one in; an activation during a fade is ignored.
//   "change_on_activatep" TChangeOnActivateParentObject (77) solved (after-event actions 0, then
//                         locked) once its change-on-activate children show the indices "idxs".
// An object without pictures never steps; a "cur_idx" outside the pictures starts at the first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "scene/kinds/TContainerObjects.h"

class TChangeOnClickObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 70; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  bool IsCorrect() const { return mCurrent == mCorrectIndex; }

  int32_t mCorrectIndex = 0;
  float mMorphingTime = 0.2f;
  std::vector<std::unique_ptr<AlphaStaticImage>> mPictures;
  int32_t mCurrent = 0;
  int32_t mPrevious = 0;
};

class TChangeOnActivateObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 76; }
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  bool IsFading() const;

  float mAlphaTime = 0.1f;
  std::vector<std::unique_ptr<AlphaStaticImage>> mPictures;
  int32_t mCurrent = 0;
};

class TChangeOnClickParentObject : public TTransparentObject {
 public:
  int32_t GetType() override { return 71; }
  bool OnClick(const TObjectMouseEvent& event) override;
};

class TChangeOnActivateParentObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 77; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnLoaded() override;

  std::vector<int32_t> mIdxs;
  std::vector<TChangeOnActivateObject*> mPieces;  // not owned
};
