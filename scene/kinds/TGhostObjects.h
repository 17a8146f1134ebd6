// Things found with the ghost catcher, seen only through the catcher's shape:
//   "ghost" TGhostObject (kind 22): a movie (a video object, "withalpha" for the shape mask to
//     apply) whose frame shows only where the shape's alpha lets it through;
//   "infrared" TInfraredObject (23): a still image composed each update through the shape.
// The room's lens (scene/TRoomLens.h) hands each overlapping object the shape as its catch
// image with SetCatchImage(x, y, texture) (the object's position relative to the shape),
// updates it and marks it in view with SetInView(true); otherwise ClearCatchImage() and
// SetInView(false). Both
// flee within 200 pixels of home when the pointer with the right tool passes over them (flight
// time = distance x 0.002 / "speed"; "speed" 0 keeps them still) and are caught by a click
// with the tool whose current part is their first "tool" name: the task "findghost" or
// "findinfrared" is reported and the caught mark is saved (one byte after the base's block).
#pragma once

#include <memory>

#include "common/RefPtr.h"
#include "graphics/TLineMover.h"
#include "scene/TObject.h"
#include "scene/TRoomLens.h"
#include "scene/kinds/TVideoObject.h"

class TTexture;

// A point within 200 pixels of home on each axis inside the design screen less the object's
// size (y drawn first); a range with no room takes its low end.
void PickFleePoint(int32_t homeX, int32_t homeY, int32_t width, int32_t height, int32_t& x, int32_t& y);

class TGhostObject : public TVideoObject, public TLensObject {
 public:
  TGhostObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 22; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  void LoadResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void DrawFrame() override;

  void SetCatchImage(int32_t x, int32_t y, RefPtr<TTexture> image) override;
  void ClearCatchImage() override;
  void SetInView(bool inView) override { mInView = inView; }
  bool IsCaught() const { return mCaught; }

  bool mInView = false;
  bool mCaught = false;
  std::unique_ptr<TLineMover> mFlight;
  int32_t mHomeX = 0;
  int32_t mHomeY = 0;
  float mSpeed = 1.0f;

 private:
  bool HoldsRightTool(const TObjectMouseEvent& event) const;
};

class TInfraredObject : public TObject, public TLensObject {
 public:
  TInfraredObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 23; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnBroadcast(int32_t value) override;
  // The common drawing (the full picture unless "dummy"), then the picture as composed
  // through the catcher's shape.
  void Draw(float parentAlpha) override;
  virtual void DrawFrame();

  void SetCatchImage(int32_t x, int32_t y, RefPtr<TTexture> image) override;
  void ClearCatchImage() override;
  void SetInView(bool inView) override { mInView = inView; }
  void SetViewRect(float x, float y, float w, float h) override {
    mViewX = x, mViewY = y, mViewW = w, mViewH = h;
  }
  bool IsCaught() const { return mCaught; }
  void ComposeFrame();
  void ClearFrame();
  RefPtr<TTexture> GetFrameTexture() const { return mFrameTexture; }

  bool mInView = false;
  bool mCaught = false;
  bool mCanBeCatched = true;
  float mSpeed = 0.0f;
  float mViewX = 0.0f, mViewY = 0.0f, mViewW = 0.0f, mViewH = 0.0f;
  bool mHasFrame = false;
  std::unique_ptr<TLineMover> mFlight;
  int32_t mHomeX = 0;
  int32_t mHomeY = 0;
  int32_t mCatchX = 0;
  int32_t mCatchY = 0;
  RefPtr<TTexture> mCatchImage;
  RefPtr<TTexture> mFrameTexture;

 private:
  bool HoldsRightTool(const TObjectMouseEvent& event) const;
};
