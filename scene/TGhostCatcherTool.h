// TGhostCatcherTool: the tool of type "ghostcatcher" (GetType 3). A target image drawn at the
// pointer, a finger, a glow and a row of "eye" frames drawn in its inventory slot, a shape whose
// size gives the catching area, a short catch movie played where it is applied and an optional
// burst of sparkle trails ("runeffect"). Taking it plays no take sound and runs no take effect.
// Only the TTool state is saved.
//
// The catch movie is a video object of the scene kinds; the tool reaches it through
// TCatcherMovie, made by the maker the kinds install (SetCatcherMovieMaker). Without a maker
// the tool has no movie and everything else works.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "graphics/TPulseAnimator.h"
#include "app/TValueAnimator.h"
#include "scene/TTool.h"

class TEffectCatchGhostFull;

// What the catcher needs of its movie.
class TCatcherMovie {
 public:
  virtual ~TCatcherMovie() = default;
  // The movie's file; it may be started any number of times, is not stretched and carries
  // colour in the left half of its picture and alpha in the right half.
  virtual void SetFileName(const std::string& name) = 0;
  virtual void LoadResources() = 0;
  virtual void FreeResources() = 0;
  // Sets the flags a finished movie has at the end of its last pass and posts its end events.
  virtual void ResetAsFinished() = 0;
  virtual void Start() = 0;
  virtual void SetPos(float x, float y, bool centre) = 0;
  // The whole picture (colour and alpha halves together).
  virtual int32_t GetPictureWidth() = 0;
  virtual int32_t GetPictureHeight() = 0;
  virtual void Update(float seconds) = 0;
  virtual void DrawFrame() = 0;
};

using TCatcherMovieMaker = std::function<std::unique_ptr<TCatcherMovie>()>;
// Installed once by whoever provides video objects; an empty maker removes it.
void SetCatcherMovieMaker(TCatcherMovieMaker maker);
TCatcherMovieMaker GetCatcherMovieMaker();

class TGhostCatcherTool : public TTool {
 public:
  struct Eye {
    StaticImage mImage;
    std::string mName;
    int32_t mDx = 0;
    int32_t mDy = 0;
  };

  TGhostCatcherTool();
  ~TGhostCatcherTool() override;

  int GetType() override { return 3; }
  void Reset() override;
  void OnTake(int32_t a, int32_t b) override;
  void OnApply(int32_t x, int32_t y, int32_t use) override;
  void Update(float seconds) override;
  void DrawAtCursor(int32_t x, int32_t y, int32_t a, int32_t b) override;
  void DrawInPanel(int32_t x, int32_t y, int32_t a, int32_t b) override;
  void LoadFromXml(const TiXmlElement* element) override;
  void LoadResources() override;
  void FreeResources() override;

  // targetalpha = 1 - min(level, 1); the eye frame shown = frames x level, at most the last.
  void SetLevel(float level);
  // A new burst of trails from (x, y) to (x, y + 250), replacing a running one.
  void StartCatchEffect(int32_t x, int32_t y);

  StaticImage mShapeImage;
  StaticImage mTargetImage;
  StaticImage mFingerImage;
  StaticImage mGlowImage;
  std::string mShape, mTarget, mFinger, mGlow;
  float mTargetAlpha = 0.0f;
  int32_t mFingerX = 0, mFingerY = 0;
  TValueAnimator mFade;
  TPulseAnimator mGlowPulse;
  int32_t mCatching = 0;
  std::vector<Eye> mEyes;
  int32_t mEyeIndex = 0;  // 1-based; 0 draws none
  int32_t mEyeX = 0, mEyeY = 0;
  int32_t mGlowX = 0, mGlowY = 0;
  std::unique_ptr<TEffectCatchGhostFull> mCatchEffect;
  std::unique_ptr<TCatcherMovie> mMovie;  // null without a movie maker
  std::string mVideo;
  int32_t mVideoX = 0, mVideoY = 0;  // kept for a game shell
  bool mRunEffect = false;
  bool mImagesLoaded = false;

 private:
  void GlowToRest();
  void ResetMovie();
};
