// TVideoWindow: plays one Ogg Theora file into a texture. The whole file is read into memory
// (one copy, shared by every window that plays the file) and fed to libogg in 4096-byte chunks;
// frames are decoded with libtheora up to a requested time and converted on the CPU to 32-bit
// ARGB. A split-alpha movie keeps its colour in the left half of each frame and its alpha in
// the right half.
//
// This class is the only one that depends on libogg and libtheora. It decodes 4:2:0, 4:2:2
// and 4:4:4 pictures, takes the picture region (pic_x, pic_y, pic_width, pic_height) out of
// the coded frame, and shows the previous picture again for a duplicate-frame packet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/RefPtr.h"

class TTexture;

class TVideoWindowDataListener {
 public:
  virtual ~TVideoWindowDataListener() = default;
  // Told at each end of a pass (the last one included), with the number of passes played so far.
  virtual void OnPassEnd(int passes) { (void)passes; }
};

class TVideoWindow {
 public:
  TVideoWindow();
  ~TVideoWindow();
  TVideoWindow(const TVideoWindow&) = delete;
  TVideoWindow& operator=(const TVideoWindow&) = delete;

  void SetListener(TVideoWindowDataListener* listener) { mListener = listener; }
  void SetSplitAlpha(bool splitAlpha) { mSplitAlpha = splitAlpha; }
  // Passes to play; -1 plays without end.
  void SetLoopLimit(int limit) { mLoopLimit = limit; }

  // Frames per second of the stream, or 0 when the file cannot be read or holds no playable
  // Theora stream; then nothing plays, and the picture size of the headers read before the
  // damage (if any) is kept.
  float Open(const std::string& name);
  // The same on bytes already in memory (the fuzz target and tests use it).
  float OpenFromBytes(std::string bytes, const std::string& nameForLog);
  float OpenFromSharedBytes(std::shared_ptr<const std::string> bytes, const std::string& nameForLog);
  void Close();

  // Decodes up to the frame whose time reaches the given play time. Answers whether the
  // stream was still playing when called (a call that ends the last pass answers true).
  bool Advance(float seconds);

  // Copy the current picture into a streaming (ARGB8888) texture of at least the displayed
  // size. False (and nothing written) without a decoded frame, when the lock fails or when
  // the texture is too small.
  bool UploadFrame(TTexture& texture, bool buildMask);
  bool UploadFrameWithAlpha(TTexture& texture, bool buildMask);
  // The conversion of the current picture into an ARGB8888 pixel block of at least the
  // displayed size (pitch in pixels). False (and nothing written) without a decoded frame or
  // when the block is too small.
  bool CopyFrame(uint32_t* pixels, int pitchPixels, int width, int height, bool withAlpha, bool buildMask);

  // The hit mask at column x, row y; 0 outside it.
  int MaskAt(int x, int y) const;

  bool HasData() const { return mHasData; }
  // A movie is open and its last pass is not over.
  bool IsPlaying() const;
  // The coded frame size of the stream (0 while nothing is open).
  uint32_t GetFrameWidth() const;
  uint32_t GetFrameHeight() const;
  // Set by every successful upload.
  bool HasUploadedFrame() const { return mUploaded; }

  // The catch image: a split-alpha upload multiplies each pixel's alpha by the image's alpha
  // at (catch point + pixel), 0 outside the image, and notes whether any pixel shows.
  void SetCatchImage(int x, int y, RefPtr<TTexture> image);
  void ClearCatchImage();
  bool IsCatchVisible() const { return mCatchVisible; }
  void ClearCatchVisible() { mCatchVisible = false; }
  int GetCatchX() const { return mCatchX; }
  int GetCatchY() const { return mCatchY; }

  bool HasFrame() const { return mHasFrame; }
  bool IsLooped() const { return mLooped; }
  void ClearLooped() { mLooped = false; }
  int GetLoopsDone() const { return mLoopsDone; }
  // The displayed picture: the stream's picture width (halved for split alpha) and height.
  int GetImageWidth() const;
  int GetImageHeight() const;
  float GetFrameDuration() const { return mFrameDuration; }  // milliseconds
  float GetFrameTime() const { return mFrameTime; }          // seconds, of the frame on show
  int GetPostProcessingLevel() const { return mPPLevel; }
  const std::string& GetFileName() const { return mFileName; }

  // 32-bit ARGB of one Y'CbCr sample (luma offset 15, 13-bit fixed point), and the alpha that
  // a split-alpha frame takes from its right half (the red of the sample).
  static uint32_t YCbCrToArgb(int y, int cb, int cr);
  static int AlphaFromYCr(int y, int cr);

 private:
  struct Decoder;

  bool ReadHeaders();
  bool FeedPage();
  bool NextPacketNoLoop(bool& endOfData);
  bool NextPacket();
  bool Rewind();
  void AdaptPostProcessing();

  std::unique_ptr<Decoder> mDec;
  bool mHasData = true;
  bool mHasFrame = false;
  size_t mReadPos = 0;
  std::shared_ptr<const std::string> mFileData;  // read only: other windows may share it
  float mFrameDuration = 0.0f;
  float mFrameTime = 0.0f;
  float mTargetTime = 0.0f;
  int mPPLevel = 0;
  int mPPMax = 0;
  int mPPChange = 0;
  bool mLooped = false;
  std::string mFileName;
  int mLoopLimit = 1;
  int mLoopsDone = 0;
  bool mSplitAlpha = false;
  TVideoWindowDataListener* mListener = nullptr;
  int mEndsThisAdvance = 0;
  std::vector<std::vector<int32_t>> mMask;
  bool mUploaded = false;
  bool mCatchVisible = false;
  int mCatchX = 0;
  int mCatchY = 0;
  RefPtr<TTexture> mCatchImage;
};
