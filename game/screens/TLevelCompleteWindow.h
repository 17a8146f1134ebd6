// TLevelCompleteWindow: the dialog that ends a level. It flies in over the game screen with the
// finished picture in the frame of the picture's size class, lists the level's star rules for
// the player's difficulty, and once it has arrived reveals the stars earned one after another,
// each with a sound and two pulsing bursts. Its buttons close it with their ids (from
// "ui/levelcomplete.xml": repeat 1, main menu 2, next level 3) and the board acts on them.
//
// The description's "star1".."star4" boxes give each star's centre and "startext1".."startext4"
// the label of each rule, in rule order; a rule without its boxes gets no star.
#pragma once

#include <string>
#include <vector>

#include "game/TLevelResult.h"
#include "game/TMosaicStar.h"
#include "graphics/ObjectsManager.h"
#include "graphics/StaticImage.h"
#include "widgets/TFlyWindow.h"

class TLevelInfoMosaic;
class TMyButton;
class TMyImage;
class TParticleSystem;
class TPaintByNumber;
class TSimpleTextImage;

// Told by particle systems; the window takes no notice.
class ParticleSystemListener {
 public:
  virtual void OnParticleSystemNotice(TParticleSystem* system, int notice) { (void)system, (void)notice; }

 protected:
  ~ParticleSystemListener() = default;
};

class TLevelCompleteWindow : public TFlyWindow, public ParticleSystemListener {
 public:
  enum { kWindowId = 314 };
  enum RevealState { kNothingToReveal = 0, kRevealing = 2, kAllRevealed = 3, kWaitingForFlyIn = 4 };

  // The picture shown is the game board's; the level and the context are read here only.
  TLevelCompleteWindow(const TLevelResult& result, const TLevelInfoMosaic* level, const StarContext& context,
                       TFlyWindowListener* listener);
  ~TLevelCompleteWindow() override;

  bool Update(float seconds) override;
  void DrawContent() override;
  void DrawOverlay() override;
  void OnFlyInDone(TFlyWindow* window, int id) override;
  void OnFlyOutStart(TFlyWindow* window, int id) override;

  int GetRevealState() const { return mRevealState; }
  int GetShownStars() const { return mShown; }
  size_t GetStarCount() const { return mStars.size(); }
  size_t GetBurstCount() const { return mBursts.GetCount(); }

  TMyButton* mNextLevelButton = nullptr;  // children, not owned
  TMyButton* mMainMenuButton = nullptr;
  TMyButton* mRepeatButton = nullptr;
  TMyImage* mPictureChild = nullptr;
  int mRevealState = kWaitingForFlyIn;
  TLevelResult mResult;
  int mShown = 0;
  std::vector<TSimpleTextImage*> mStarTexts;  // children, not owned
  std::vector<StaticImage> mStarShapes;
  std::vector<StaticImage> mStars;  // hidden until revealed
  // Per star slot: whether its rule was met. The earned stars light the slots of the rules met,
  // so the lit slots say which rules the player fulfilled.
  std::vector<bool> mStarMet;
  float mStarDelay = 0.5f;
  float mRevealTimer = 0.0f;
  StaticImage mPictureTexture;  // owns the rendered picture; the picture child shares it
  ObjectsManager mBursts;

 private:
  void ShowSizeClass(int sizeClass);
  void RenderPicture(TPaintByNumber* picture);
  void LoadStarRules(const TLevelInfoMosaic* level, const StarContext& context);
  void RevealNextStar();
  // The next slot to light after `from`: a met one; the slot count when none is left.
  size_t NextMetSlot(size_t from) const;
  // How many stars this window lights: the stars earned, at most the slots met.
  int StarsToReveal() const;
};

// Where the window finds the finished picture: the game board's. The board's subsystem
// registers it; without one the picture area stays empty.
using TFinishedPictureSource = TPaintByNumber* (*)();
void SetFinishedPictureSource(TFinishedPictureSource source);
