// "video": TVideoObject (kind 10). Plays an Ogg Theora movie (the object's "name") into a
// streaming texture, decoding on the main thread from Update in steps of the movie's frame
// time, and posts named game events as it goes: "hideinterf", "locklocation", "showframe" at
// the start, "play_sound" and "videomonolog" at the times of its cue lists ("sounds",
// "monologs": "name,seconds;name,seconds"), "locklocation" at every frame step, and
// "showinterf", "unlocklocation", "hideframe" at the end. The end of its last pass counts as a
// click on itself (tools entry, after-event actions 0, the owner's click notice); with
// "repeattime" it starts again that many seconds (plus or minus "repeatrand") later.
//
// The object draws its movie frame itself, over what the common drawing shows. Hiding the
// object's resources (FreeResources) releases the decoder and the frame texture.
//
// Saved after the common block: spare, movie closed, played (u8 each); start count, monologue
// index, sound index (16 bits each); elapsed, frame clock, frame time (int32 thousandths); the
// repeat timer (24 bytes). The movie itself is opened again by LoadResources.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/RefPtr.h"
#include "app/TValueAnimator.h"
#include "graphics/TVideoWindow.h"
#include "scene/TGhostCatcherTool.h"
#include "scene/TObject.h"

class TTexture;

// What a video object tells the one object that listens to it (the finish wrapper).
class TVideoObjectListener {
 public:
  virtual ~TVideoObjectListener() = default;
  // The last pass ended.
  virtual void OnVideoEnd() {}
  // A pass ended (the last one included), with the passes played so far.
  virtual void OnVideoPassEnd(int32_t passes) { (void)passes; }
};

struct TimedName {
  std::string mName;
  float mSeconds = 0.0f;
};

// "name,seconds;name,seconds": one entry per ';' piece; a piece that is not exactly two parts
// leaves an empty name at 0 seconds. Every piece is kept.
void ParseTimedNameList(std::vector<TimedName>& list, const std::string& text);

class TVideoObject : public TObject, public TVideoWindowDataListener {
 public:
  TVideoObject();
  ~TVideoObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 10; }
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  bool ContainsPoint(int32_t x, int32_t y) override;
  virtual void DrawFrame();

  // TVideoWindowDataListener
  void OnPassEnd(int passes) override;

  void OpenMovie(const std::string& file, bool stretch, int32_t loop, bool withAlpha);
  void ShowFirstFrame();
  void PostEndEvents();
  void SetVideoListener(TVideoObjectListener* listener) { mVideoListener = listener; }
  TVideoWindow* GetVideoWindow() const { return mVideo.get(); }
  bool HasFrameTexture() const { return static_cast<bool>(mFrameTexture); }

  std::unique_ptr<TVideoWindow> mVideo;
  bool mSpare = false;
  float mElapsed = 0.0f;
  float mFrameClock = 0.0f;
  int32_t mStartCount = 0;
  int32_t mMaxCountActive = 1;
  bool mStretch = false;
  bool mMovieClosed = true;
  RefPtr<TTexture> mFrameTexture;
  float mFps = 0.0f;
  float mFrameTime = 0.0f;
  int32_t mLoop = 1;
  bool mWithAlpha = false;
  float mRepeatTime = 0.0f;
  float mRepeatRand = 0.0f;
  TValueAnimator mRepeatTimer;
  bool mPlayed = false;
  bool mGetFirstFrameOnLoad = true;
  bool mHideInterf = false;
  bool mRestoreInterf = true;
  bool mLockLocation = false;
  bool mUnlockLocation = true;
  TVideoObjectListener* mVideoListener = nullptr;  // not owned
  bool mCheckCoords = false;
  bool mLoadIfPlayed = true;
  int32_t mMonologIndex = 0;
  std::vector<TimedName> mMonologs;
  int32_t mSoundIndex = 0;
  std::vector<TimedName> mSounds;
  bool mShowFrame = false;
  bool mHideFrame = true;

 protected:
  void UploadCurrentFrame();
  void AdvanceRepeatTimer(float seconds);
};

// The ghost catcher's catch movie: a split-alpha video object that plays one pass where the
// catcher is applied. Installed as the catcher's movie maker when the kinds are linked in.
class TCatcherVideoMovie : public TCatcherMovie {
 public:
  TCatcherVideoMovie();
  void SetFileName(const std::string& name) override;
  void LoadResources() override { mVideo.LoadResources(); }
  void FreeResources() override { mVideo.FreeResources(); }
  void ResetAsFinished() override;
  void Start() override { mVideo.Activate(0, 0, 0); }
  void SetPos(float x, float y, bool centre) override;
  int32_t GetPictureWidth() override;
  int32_t GetPictureHeight() override;
  void Update(float seconds) override { mVideo.Update(seconds); }
  void DrawFrame() override { mVideo.DrawFrame(); }
  TVideoObject& GetVideo() { return mVideo; }

 private:
  TVideoObject mVideo;
};
