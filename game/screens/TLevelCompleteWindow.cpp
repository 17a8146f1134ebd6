/*
 * Shows the level-complete window. It picks one of three picture size classes from the result's
 * preview type and renders the finished picture, taken from a registered source, into that class's
 * image. It lays out up to four star slots from the level's star rules for the player's difficulty
 * mode. After the fly-in of a won level, Update reveals the stars one at a time, each with two
 * looping bursts and a sound. Fly-out clears the bursts.
 */
#include "game/screens/TLevelCompleteWindow.h"

#include <algorithm>

#include "app/TGameApp.h"
#include "app/platform/TLog.h"
#include "game/EffectChange3One.h"
#include "game/TLevelInfo.h"
#include "game/TPaintByNumber.h"
#include "game/TUserInfo.h"
#include "widgets/TMyButton.h"
#include "widgets/TMyImage.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"

namespace {
const char* const kDescription = "ui/levelcomplete.xml";
const char* const kStarImage = "textures/gui/levelcomplete/star";
const char* const kStarShapeImage = "textures/gui/levelcomplete/starshape";
// The star and text boxes that the description may hold.
const int kStarSlots = 4;

// The child names and textures of one preview size; indices 0, 1 and 2 match the preview type.
struct SizeClass {
  const char* picture;
  const char* back;
  const char* frame;
  const char* backImage;
  const char* frameImage;
};
const SizeClass kSizeClasses[3] = {
    {"image", "imageback", "imageframe", "textures/gui/levelcomplete/frameback",
     "textures/gui/levelcomplete/frame"},
    {"imagebig", "imagebackbig", "imageframebig", "textures/gui/levelcomplete/framebackbig",
     "textures/gui/levelcomplete/framebig"},
    {"imagebig15", "imagebackbig15", "imageframebig15", "textures/gui/levelcomplete/framebackbig15",
     "textures/gui/levelcomplete/framebig15"},
};

TFinishedPictureSource gPictureSource = nullptr;
}  // namespace

void SetFinishedPictureSource(TFinishedPictureSource source) { gPictureSource = source; }

TLevelCompleteWindow::TLevelCompleteWindow(const TLevelResult& result, const TLevelInfoMosaic* level,
                                           const StarContext& context, TFlyWindowListener* listener)
    : TFlyWindow(listener, true, kDescription), mResult(result), mBursts(true) {
  mId = kWindowId;
  mNextLevelButton = FindChildAs<TMyButton>("nextlevel");
  mMainMenuButton = FindChildAs<TMyButton>("mainmenu");
  mRepeatButton = FindChildAs<TMyButton>("repeat");

  int sizeClass = mResult.mPreviewType;
  // An out-of-range preview type falls back to class 0 instead of indexing past kSizeClasses.
  if (sizeClass < 0 || sizeClass > 2) {
    GetLog()->Print("level complete: preview type %d taken as 0", sizeClass);
    sizeClass = 0;
  }
  ShowSizeClass(sizeClass);
  // Order matters here: ShowSizeClass sets mPictureChild, which RenderPicture then draws into.
  RenderPicture(gPictureSource ? gPictureSource() : nullptr);
  LoadStarRules(level, context);
}

TLevelCompleteWindow::~TLevelCompleteWindow() {
  // The child may outlive this object's fields while the tree is torn down: it must not keep
  // the picture texture.
  if (mPictureChild) mPictureChild->mImage.SetTexture(RefPtr<TTexture>());
}

void TLevelCompleteWindow::ShowSizeClass(int sizeClass) {
  // Every class except the chosen one is hidden, so the description may hold all three.
  for (int i = 0; i < 3; ++i) {
    const SizeClass& c = kSizeClasses[i];
    const bool show = i == sizeClass;
    ShowChild(c.picture, show);
    ShowChild(c.back, show);
    ShowChild(c.frame, show);
  }
  const SizeClass& chosen = kSizeClasses[sizeClass];
  if (TMyImage* back = FindChildAs<TMyImage>(chosen.back)) back->LoadImage(chosen.backImage);
  if (TMyImage* frame = FindChildAs<TMyImage>(chosen.frame)) frame->LoadImage(chosen.frameImage);
  mPictureChild = FindChildAs<TMyImage>(chosen.picture);
}

void TLevelCompleteWindow::RenderPicture(TPaintByNumber* picture) {
  if (!mPictureChild) return;
  mPictureChild->mDrawMode = 1;
  if (!picture) return;
  // Rendered at the child's own size; the child then shares the texture held in mPictureTexture.
  picture->RenderToTexture(mPictureTexture, mPictureChild->mWidth, mPictureChild->mHeight);
  mPictureChild->mImage.ShareTexture(mPictureTexture);
}

void TLevelCompleteWindow::LoadStarRules(const TLevelInfoMosaic* level, const StarContext& context) {
  std::vector<std::string> keys;
  const int mode = GetUserInfo() ? GetUserInfo()->mDifficultyMode : TUserInfo::kNoDifficultyMode;
  // Only the four difficulty modes have star slots; "none chosen" lists no rules.
  if (level && mode >= 0 && mode <= 3 && static_cast<size_t>(mode) < level->mStars.size())
    keys = level->mStars[static_cast<size_t>(mode)];

  for (int slot = 0; slot < kStarSlots; ++slot) {
    const std::string number = std::to_string(slot + 1);
    TSimpleTextImage* text = FindChildAs<TSimpleTextImage>("startext" + number);
    if (static_cast<size_t>(slot) >= keys.size()) {
      if (text) ShowChild(text->mName, false);
      continue;
    }
    const TUIBaseBox* box = mUIInfoHolder ? mUIInfoHolder->FindBox("star" + number) : nullptr;
    if (!box || !text) {
      GetLog()->Print("level complete: no star or text box %d", slot + 1);
      continue;
    }
    const TMosaicStar* rule = FindStarRule(keys[static_cast<size_t>(slot)]);
    if (!rule) GetLog()->Print("level complete: no star rule %s", keys[static_cast<size_t>(slot)].c_str());
    text->ClearTextKey();
    // A missing rule leaves an empty text and counts as unmet.
    text->mText = rule ? rule->GetText(context) : std::wstring();
    mStarTexts.push_back(text);

    // mStarShapes, mStars and mStarMet grow together, one entry for each slot that had both a box
    // and a text, so their indices match.
    StaticImage shape, star;
    shape.Load(kStarShapeImage);
    star.Load(kStarImage);
    // Box coordinates are window-relative; DrawContent adds the window's absolute position only
    // while drawing.
    shape.SetPosition(static_cast<float>(box->mX), static_cast<float>(box->mY), true);
    star.SetPosition(static_cast<float>(box->mX), static_cast<float>(box->mY), true);
    // The star stays hidden until RevealNextStar lights it, while its shape shows from the start.
    star.SetVisible(false);
    mStarShapes.push_back(shape);
    mStars.push_back(star);
    mStarMet.push_back(rule && rule->IsAchieved(context));
  }
  if (keys.size() > static_cast<size_t>(kStarSlots))
    GetLog()->Print("level complete: %d star rules, %d shown", static_cast<int>(keys.size()), kStarSlots);
}

void TLevelCompleteWindow::OnFlyInDone(TFlyWindow* window, int id) {
  TFlyWindow::OnFlyInDone(window, id);
  // Revealing starts only once the fly-in is done, and only for a won level.
  mRevealState = mResult.mWon ? kRevealing : kNothingToReveal;
}

void TLevelCompleteWindow::OnFlyOutStart(TFlyWindow* window, int id) {
  TFlyWindow::OnFlyOutStart(window, id);
  mBursts.Clear();
}

size_t TLevelCompleteWindow::NextMetSlot(size_t from) const {
  while (from < mStarMet.size() && !mStarMet[from]) ++from;
  return from;
}

int TLevelCompleteWindow::StarsToReveal() const {
  const int met = static_cast<int>(std::count(mStarMet.begin(), mStarMet.end(), true));
  // For example, 3 stars earned with only 2 rules met reveals 2.
  return std::min(mResult.mStarsEarned, met);
}

void TLevelCompleteWindow::RevealNextStar() {
  // The stars come in slot order, each on the slot of a rule that was met.
  size_t slot = 0;
  // Walks to the (mShown+1)-th met slot. With met flags {false, true, false, true} and mShown 1,
  // it visits slot 1 and then slot 3.
  for (int lit = 0; lit <= mShown; ++lit) slot = NextMetSlot(lit == 0 ? 0 : slot + 1);
  if (slot >= mStars.size()) return;
  StaticImage& star = mStars[slot];
  star.SetVisible(true);
  int x = 0, y = 0;
  GetAbsolutePosition(&x, &y);
  // The star's coordinates are window-relative, so the bursts get the window's absolute offset
  // added.
  const float cx = star.mX + static_cast<float>(x);
  const float cy = star.mY + static_cast<float>(y);
  const float durations[2] = {1.5f, 1.7f};
  const float endScales[2] = {1.5f, 2.0f};
  // Two bursts of different length and end scale loop until OnFlyOutStart clears them.
  for (int i = 0; i < 2; ++i) {
    auto* burst = new EffectChange3One(cx, cy, durations[i], endScales[i], 0.7f, false);
    burst->SetImage(kStarImage);
    burst->mRepeatCount = EffectChange3One::kRepeatForever;
    mBursts.Add(burst, 0.0f);
  }
  PlaySoundByName("gotstar");
  ++mShown;
  mRevealTimer = mStarDelay;
}

bool TLevelCompleteWindow::Update(float seconds) {
  // The guard reports whether the base update destroyed this window; if it did, the method returns
  // before touching any field.
  TWindowGuard guard(this);
  bool done = TFlyWindow::Update(seconds);
  if (!guard.IsAlive() || mFinished) return done;
  if (mRevealState == kRevealing) {
    if (mRevealTimer > 0.0f) mRevealTimer -= seconds;
    // A result that claims more stars than the level's rules met reveals the ones there are.
    const int earned = StarsToReveal();
    // At most one star is revealed per update, and the state becomes kAllRevealed once the count
    // is reached.
    if (mShown < earned && mRevealTimer <= 0.0f) {
      RevealNextStar();
      if (mShown >= earned) mRevealState = kAllRevealed;
    }
  }
  // Bursts update in every state, so they keep looping after all stars are shown.
  mBursts.Update(seconds);
  return done;
}

void TLevelCompleteWindow::DrawContent() {
  TFlyWindow::DrawContent();
  mBursts.Draw();
  int x = 0, y = 0;
  GetAbsolutePosition(&x, &y);
  // Bursts draw first, then shapes, then stars, so a lit star sits over its shape and the bursts.
  for (std::vector<StaticImage>* images : {&mStarShapes, &mStars}) {
    for (StaticImage& image : *images) {
      const float ownX = image.mX, ownY = image.mY;
      // The absolute position applies only for this draw and is then restored, so the stored
      // coordinates stay window-relative.
      image.SetPosition(ownX + static_cast<float>(x), ownY + static_cast<float>(y), true);
      image.Draw(mAlpha);
      image.SetPosition(ownX, ownY, true);
    }
  }
}

void TLevelCompleteWindow::DrawOverlay() {}
