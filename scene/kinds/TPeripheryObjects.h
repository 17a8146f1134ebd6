// Kinds of the hidden-object periphery: room markers on a map, collection items and pages.
//   "map_obj" TMapObject (kind 53): the marker of the room its id names; drawn by the room's
//     state (current, with a task, unavailable); a click on an available marker closes the map
//     window and leads to the room.
//   "collection_item" TCollectionItemObject (64): a click (without a tool) catches the item
//     "iid": found flag, score, sound "collection_item_catch", the catch effect, hidden.
//   "note_collection" TNoteCollectionObject (65): a collection page, dimmed (0.3) until one of
//     its items is found; fully transparent when the collection is unknown.
//   "note_collection_item" TNoteCollectionItemObject (66): one item on a page, bright when
//     collected, with a points label that fades in while the pointer rests on it.
// The rooms, collections and catch effects come from the hidden-object services, which the
// game installs with SetHopaServices; without them no room and no collection is found (the
// marker stays unavailable, items catch nothing, pages and items are transparent). None of
// these kinds saves anything beyond the common block.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/TMyMessage.h"
#include "graphics/StaticImage.h"
#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class TSimpleTextImage;

struct TCollectionItemRecord {
  std::string mName;
  std::string mPicture;
  int32_t mPoints = 0;
  bool mFound = false;
};

struct TCollectionInfo {
  std::string mName;
  std::string mCaption;
  std::vector<TCollectionItemRecord> mItems;
  bool AnyItemFound() const;
};

struct TMapRoomState {
  bool mCurrent = false;
  bool mHasTask = false;
  bool mUnavailable = true;
};

class THopaServices {
 public:
  virtual ~THopaServices() = default;
  // The state of the room of that name; false when there is no such room.
  virtual bool FindRoomState(const std::string& name, TMapRoomState& state) = 0;
  virtual bool ShowTaskMarks() = 0;
  virtual TCollectionItemRecord* FindCollectionItem(const std::string& name) = 0;
  virtual TCollectionInfo* FindCollection(const std::string& name) = 0;
  // Shows the catch effect; when it is over it posts the message through the message manager.
  virtual void StartCatchEffect(int32_t x, int32_t y, const std::string& texture, float scale,
                                const std::string& message, int32_t points, const std::string& item) = 0;
  virtual void OnItemCaught(const std::string& item) = 0;
};

// Not owned; null (the default) means no hidden-object services.
void SetHopaServices(THopaServices* services);
THopaServices* GetHopaServices();

class TMapObject : public TObject {
 public:
  TMapObject();
  ~TMapObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 53; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  void OnHide() override;
  void DrawTaskMark() override;
  void SetAlpha(float a) override;

  bool mIsCurrent = false;
  bool mHasTask = false;
  bool mUnavailable = true;
  bool mHidden = false;
  bool mRoomFound = false;
  StaticImage mCurrentImage, mTaskImage, mUnavailableImage;
  AlphaStaticImage mOutImage, mPreviewImage;
  int32_t mLabelOffsetX = 15;
  int32_t mLabelOffsetY = 115;
  float mOutTime = 0.3f;
  float mPreviewTime = 0.3f;
  int32_t mPreviewOffset = 10;
  int32_t mPreviewX = 0;
  int32_t mPreviewY = 0;
  TLineMover mPreviewMover;
  std::unique_ptr<TSimpleTextImage> mLabel;
};

class TCollectionItemObject : public TObject, public TMyMessageListener {
 public:
  ~TCollectionItemObject() override;
  int32_t GetType() override { return 64; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnMessage(SharedPtr<TMyMessage> message) override;

  std::string mItemId;
};

class TNoteCollectionObject : public TObject {
 public:
  int32_t GetType() override { return 65; }
  void LoadResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SetAlpha(float a) override;

  float mAlphaFactor = 0.0f;
};

class TNoteCollectionItemObject : public TObject {
 public:
  TNoteCollectionItemObject();
  ~TNoteCollectionItemObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 66; }
  void LoadResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void PlayMouseEnterSound(int32_t x, int32_t y) override;
  void PlayMouseLeaveSound(int32_t x, int32_t y) override;
  void SetAlpha(float a) override;

  float mAlphaFactor = 0.0f;
  std::unique_ptr<TSimpleTextImage> mLabel;
  TValueAnimator mLabelFade;
  float mTextAlphaTime = 0.2f;
  TCollectionItemRecord* mRecord = nullptr;  // not owned
};
