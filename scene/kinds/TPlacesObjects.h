// Places puzzles: pictures (or items) taken from one place with a tool and dropped on another.
//   "places_object"               TPlacesObject (33) shows a picture; "needed_image" names the
//                                 one that belongs here. Its tools entry hands the picture out
//                                 on a tool (the cursor shows it); dropped on another place the
//                                 two swap, and the dropped-away picture glides to its place.
//   "places_handle_object(2)"     TPlacesHandleObject (32) solved (after-event actions 0) when
//                                 every place shows its needed picture.
//   "placesitems_object"          TPlacesItemsObject (33) shows its child number "index";
//                                 dropped on another item place the two exchange indices.
//   "placesitems_handle_object(2)" TPlacesItemsHandleObject (32) solved when every item place
//                                 shows its "correctindex".
// The item kinds stand beside the picture kinds, not on them: an item place is an object and an
// item handle a transparent object, and each handle looks after the places of its own kind.
// The tool that carries a picture remembers the place it came from (PlacesToolSource); a drop
// from no place, or from a place of the other kind, swaps nothing.
// Saved state of a place: the common block, the picture name, activated, correct, visible,
// taken. Of an item place: the common block, correct (byte), index (int32).
#pragma once

#include <string>

#include "graphics/StaticImage.h"
#include "graphics/TLineMover.h"
#include "scene/kinds/TContainerObjects.h"

class TPlacesHandleObject;
class TPlacesItemsHandleObject;

// The place a tool's picture was taken from, or null.
TObject* PlacesToolSource(TTool* tool);
void SetPlacesToolSource(TTool* tool, TObject* place);

class TPlacesObject : public TObject {
 public:
  ~TPlacesObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 33; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Unlock() override;
  bool CompleteToolsEntry(int32_t index, TToolsEntries& entries) override;
  bool IsDynamic() override { return true; }
  std::string GetWrongToolHint(TTool* tool) override;

  void MarkCorrect();
  // Swaps pictures with the source place; the source's new picture glides to it.
  static void Swap(TPlacesObject& target, TPlacesObject& source);
  void StartGlide();
  bool IsGliding() const { return mGlide.mRunning; }
  // The picture this place shows now (its image name).
  std::string PictureName() const;

  bool mTaken = false;
  std::string mNeededImage;
  TLineMover mGlide;
  TPlacesHandleObject* mHandle = nullptr;  // not owned
  bool mActivated = false;
  bool mCorrect = false;
  bool mLockAfterSet = false;
  StaticImage mSetImage;
  std::string mSoundTake;
};

class TPlacesHandleObject : public TTransparentObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 32; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  void Unlock() override;
  void Lock() override;

  // Marks the correct places; true when every place is correct.
  bool CheckPlaces();
  // The solved test and its after-event actions (not on a locked handle).
  void CheckAndSolve();

  float mMovingTime = 0.001f;
  bool mAlignToCenter = false;
};

class TPlacesItemsObject : public TObject {
 public:
  ~TPlacesItemsObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 33; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Unlock() override;
  bool CompleteToolsEntry(int32_t index, TToolsEntries& entries) override;
  bool IsDynamic() override { return true; }
  std::string GetWrongToolHint(TTool* tool) override;

  void MarkCorrect();
  void SetIndex(int32_t index);
  bool IsIndexCorrect() const { return mIndex == mCorrectIndex; }

  TPlacesItemsHandleObject* mHandle = nullptr;  // not owned
  bool mActivated = false;
  bool mCorrect = false;
  bool mLockAfterSet = false;
  StaticImage mSetImage;
  int32_t mIndex = 0;
  int32_t mCorrectIndex = 0;
  std::string mSoundTake;
};

class TPlacesItemsHandleObject : public TTransparentObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 32; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void ResetPlacement() override;
  void OnShow() override;
  void Unlock() override;
  void Lock() override;

  // Marks the item places that hold their correct index; true when every one does.
  bool CheckPlaces();
  // The solved test and its after-event actions (not on a locked handle).
  void CheckAndSolve();

  float mMovingTime = 0.001f;
  bool mAlignToCenter = false;
};
