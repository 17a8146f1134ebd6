/*
 * Plays a Theora video held in memory and copies its decoded frames into textures. Open and
 * OpenFromBytes pass the bytes to OpenFromSharedBytes, which resets the window and runs
 * ReadHeaders; FeedPage feeds the ogg sync layer in chunks from mFileData at mReadPos. Advance
 * pulls packets through NextPacket, which rewinds at the end of the data while counting loops, and
 * decodes until a frame's time reaches the requested time; AdaptPostProcessing then chooses the
 * next post-processing step. The upload methods lock a texture and let CopyFrame convert the last
 * decoded frame to ARGB, optionally taking alpha from the picture's right half into mMask.
 */
#include "graphics/TVideoWindow.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/SharedFiles.h"
#include "app/platform/TLog.h"
#include "graphics/TTexture.h"

namespace {

// The number of bytes handed to the ogg sync layer each time it asks for more.
const size_t kChunkSize = 4096;
// The coded frame is allocated by the decoder from header fields: bound it first.
const uint32_t kMaxFrameSide = 4096;

// Keeps the fixed-point colour results within one byte.
int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace

// Holds all libogg and libtheora state for one window; headersRead counts the Theora header
// packets consumed, and three are needed before decoding can start.
struct TVideoWindow::Decoder {
  ogg_sync_state sync;
  ogg_page page;
  ogg_packet packet;
  ogg_stream_state stream;
  bool streamInit = false;
  int headersRead = 0;
  th_info info;
  th_comment comment;
  th_dec_ctx* dec = nullptr;
  th_setup_info* setup = nullptr;

  Decoder() {
    ogg_sync_init(&sync);
    std::memset(&page, 0, sizeof page);
    std::memset(&packet, 0, sizeof packet);
    std::memset(&stream, 0, sizeof stream);
    th_info_init(&info);
    th_comment_init(&comment);
  }
  ~Decoder() {
    // Reset frees the per-stream state first; only after that are sync, info and comment released.
    Reset();
    ogg_sync_clear(&sync);
    th_info_clear(&info);
    th_comment_clear(&comment);
  }
  // Back to the state before the first header: nothing decoded, no stream.
  void Reset() {
    if (setup) th_setup_free(setup);
    setup = nullptr;
    if (dec) th_decode_free(dec);
    dec = nullptr;
    if (streamInit) ogg_stream_clear(&stream);
    streamInit = false;
    headersRead = 0;
    // Discards buffered bytes, so the next FeedPage starts from an empty sync layer.
    ogg_sync_reset(&sync);
    // Clear then init drops every header field decoded earlier.
    th_info_clear(&info);
    th_info_init(&info);
    th_comment_clear(&comment);
    th_comment_init(&comment);
  }
};

// The Decoder is made once and lives as long as the window; Close resets it but never frees it, so
// the accessors can dereference mDec.
TVideoWindow::TVideoWindow() : mDec(new Decoder()) {}

TVideoWindow::~TVideoWindow() { Close(); }

// Leaves mHasData alone; IsPlaying still reports false afterwards because Reset frees the decoder
// context.
void TVideoWindow::Close() {
  mDec->Reset();
  mFileData.reset();
  mReadPos = 0;
  mHasFrame = false;
  mUploaded = false;
}

float TVideoWindow::Open(const std::string& name) {
  // Every window of one file reads the one copy of its bytes.
  std::shared_ptr<const std::string> bytes = ReadSharedFile(name);
  // An unreadable file returns 0 and clears mHasData without closing the stream that was open, so
  // Advance does nothing.
  if (!bytes) {
    mHasData = false;
    return 0.0f;
  }
  return OpenFromSharedBytes(std::move(bytes), name);
}

float TVideoWindow::OpenFromBytes(std::string bytes, const std::string& nameForLog) {
  return OpenFromSharedBytes(std::make_shared<const std::string>(std::move(bytes)), nameForLog);
}

// Returns the frame rate in frames per second, or 0 on failure; for example, 30000/1001 gives
// about 29.97.
float TVideoWindow::OpenFromSharedBytes(std::shared_ptr<const std::string> bytes,
                                        const std::string& nameForLog) {
  Close();
  mFileName = nameForLog;
  mFileData = std::move(bytes);
  mHasData = true;
  mLooped = false;
  mLoopsDone = 0;
  mFrameTime = 0.0f;
  mTargetTime = 0.0f;
  mPPChange = 0;
  if (!ReadHeaders()) {
    // Nothing plays: Advance does nothing and no frame is ever decoded. What the headers read so
    // far told (the picture's size) is kept, but for a frame too large to be decoded.
    if (mDec->info.frame_width > kMaxFrameSide || mDec->info.frame_height > kMaxFrameSide) mDec->Reset();
    mFileData.reset();
    mReadPos = 0;
    mHasData = false;
    GetLog()->Print("video %s has no playable Theora stream", mFileName.c_str());
    return 0.0f;
  }
  return static_cast<float>(mDec->info.fps_numerator) / static_cast<float>(mDec->info.fps_denominator);
}

bool TVideoWindow::FeedPage() {
  Decoder& d = *mDec;
  // ogg_sync_pageout returns 1 once a full page is ready; until then the next chunk is copied in.
  // The loop fails when the bytes run out before a page completes or when no buffer is given.
  while (ogg_sync_pageout(&d.sync, &d.page) != 1) {
    if (!mFileData || mReadPos >= mFileData->size()) return false;
    // The last chunk may be shorter than kChunkSize.
    size_t n = std::min(kChunkSize, mFileData->size() - mReadPos);
    char* buffer = ogg_sync_buffer(&d.sync, static_cast<long>(n));
    if (!buffer) return false;
    std::memcpy(buffer, mFileData->data() + mReadPos, n);
    ogg_sync_wrote(&d.sync, static_cast<long>(n));
    mReadPos += n;
  }
  return true;
}

bool TVideoWindow::ReadHeaders() {
  Decoder& d = *mDec;
  // Resetting the decoder and the read position lets this serve both the first open and a rewind.
  d.Reset();
  mReadPos = 0;
  // Beginning-of-stream pages come first: every one is tried, and the first Theora one wins.
  for (;;) {
    if (!FeedPage()) return false;
    // The first page that is not beginning-of-stream ends the header section; it fails if no
    // Theora stream has been found, and otherwise goes to the chosen stream.
    if (!ogg_page_bos(&d.page)) {
      if (!d.streamInit) return false;
      ogg_stream_pagein(&d.stream, &d.page);
      break;
    }
    // Each beginning-of-stream page gets its own temporary stream, so that other codecs' streams
    // can be examined and then dropped.
    ogg_stream_state test;
    ogg_stream_init(&test, ogg_page_serialno(&d.page));
    ogg_stream_pagein(&test, &d.page);
    ogg_packet first;
    bool theora = false;
    // Once a Theora stream is chosen, later beginning-of-stream pages are not examined.
    if (!d.streamInit && ogg_stream_packetout(&test, &first) == 1)
      theora = th_decode_headerin(&d.info, &d.comment, &d.setup, &first) >= 0;
    if (theora) {
      d.stream = test;  // the stream state now belongs to the decoder
      d.streamInit = true;
      d.headersRead = 1;
    } else {
      ogg_stream_clear(&test);
    }
  }
  // The remaining two header packets must follow before any video packet.
  while (d.headersRead < 3) {
    int got = ogg_stream_packetout(&d.stream, &d.packet);
    if (got < 0) return false;
    if (got > 0) {
      // 0 is a video packet before the headers are complete; below 0 a damaged header.
      if (th_decode_headerin(&d.info, &d.comment, &d.setup, &d.packet) <= 0) return false;
      ++d.headersRead;
      continue;
    }
    if (!FeedPage()) return false;
    // Pages that belong to other streams are skipped.
    if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
  }
  // A zero in either part would divide by zero in the frame rate and the frame duration.
  if (d.info.fps_numerator == 0 || d.info.fps_denominator == 0) {
    GetLog()->Print("video %s has a frame rate of 0", mFileName.c_str());
    return false;
  }
  if (d.info.frame_width > kMaxFrameSide || d.info.frame_height > kMaxFrameSide) {
    GetLog()->Print("video %s: frame %ux%u is too large", mFileName.c_str(), d.info.frame_width,
                    d.info.frame_height);
    return false;
  }
  d.dec = th_decode_alloc(&d.info, d.setup);
  // The setup data is freed whether or not allocation succeeded.
  th_setup_free(d.setup);
  d.setup = nullptr;
  if (!d.dec) return false;
  // Milliseconds per frame; for example, 30 fps gives about 33.3.
  mFrameDuration =
      1000.0f * static_cast<float>(d.info.fps_denominator) / static_cast<float>(d.info.fps_numerator);
  // Decoding starts at the highest post-processing level the decoder offers.
  th_decode_ctl(d.dec, TH_DECCTL_GET_PPLEVEL_MAX, &mPPMax, sizeof mPPMax);
  mPPLevel = mPPMax;
  th_decode_ctl(d.dec, TH_DECCTL_SET_PPLEVEL, &mPPLevel, sizeof mPPLevel);
  return true;
}

// Three outcomes: a packet (true); damaged data (false, endOfData false, mHasData cleared); or
// data used up (false, endOfData true).
bool TVideoWindow::NextPacketNoLoop(bool& endOfData) {
  Decoder& d = *mDec;
  endOfData = false;
  for (;;) {
    int got = ogg_stream_packetout(&d.stream, &d.packet);
    if (got > 0) return true;
    if (got < 0) {
      GetLog()->Print("video %s: damaged data", mFileName.c_str());
      mHasData = false;
      return false;
    }
    if (!FeedPage()) {
      endOfData = true;
      return false;
    }
    if (ogg_page_serialno(&d.page) == d.stream.serialno) ogg_stream_pagein(&d.stream, &d.page);
  }
}

// Starts the stream again from the first byte. The decoder is made afresh from the headers
// so that its frame clock starts at 0 again, exactly as on the first pass.
bool TVideoWindow::Rewind() {
  int level = mPPLevel;
  if (!ReadHeaders()) return false;
  // The level in use survives the rewind but is capped at the new stream's maximum.
  mPPLevel = std::min(level, mPPMax);
  th_decode_ctl(mDec->dec, TH_DECCTL_SET_PPLEVEL, &mPPLevel, sizeof mPPLevel);
  return true;
}

bool TVideoWindow::NextPacket() {
  bool end = false;
  if (NextPacketNoLoop(end)) return true;
  // Damaged data stops playback without looping.
  if (!end) return false;
  // A healthy pass reaches its target within one pass after a rewind (the target is then
  // 0); a second end in one advance means the file gives no frame that could ever be shown.
  if (++mEndsThisAdvance > 1) {
    GetLog()->Print("video %s: a whole pass gave no frame", mFileName.c_str());
    mHasData = false;
    return false;
  }
  ++mLoopsDone;
  if (mListener) mListener->OnPassEnd(mLoopsDone);
  // A limit of -1 means no limit; with a limit of 2, playback stops at the second end of data.
  if (mLoopLimit != -1 && mLoopsDone >= mLoopLimit) {
    mHasData = false;
    return false;
  }
  if (!Rewind()) {
    mHasData = false;
    return false;
  }
  // Both clocks restart at 0, so the first timed frame of the new pass meets its target at once.
  mFrameTime = 0.0f;
  mTargetTime = 0.0f;
  mLooped = true;
  if (NextPacketNoLoop(end)) {
    mHasData = true;
    return true;
  }
  mHasData = false;
  return false;
}

bool TVideoWindow::Advance(float seconds) {
  // seconds is the play time to reach, compared against th_granule_time, which is also in seconds.
  if (!mHasData || !mDec->dec) return false;
  mTargetTime = seconds;
  mEndsThisAdvance = 0;
  while (NextPacket()) {
    Decoder& d = *mDec;
    // A change chosen by the previous AdaptPostProcessing, or by a late frame, is applied before
    // the next packet is decoded.
    if (mPPChange != 0) {
      mPPLevel += mPPChange;
      if (mPPLevel < 8) th_decode_ctl(d.dec, TH_DECCTL_SET_PPLEVEL, &mPPLevel, sizeof mPPLevel);
      mPPChange = 0;
    }
    // Passing the packet's granule position keeps the granule reported by the decoder aligned with
    // the stream.
    if (d.packet.granulepos >= 0)
      th_decode_ctl(d.dec, TH_DECCTL_SET_GRANPOS, &d.packet.granulepos, sizeof d.packet.granulepos);
    ogg_int64_t granule = -1;
    int result = th_decode_packetin(d.dec, &d.packet, &granule);
    // A duplicate frame keeps the picture on show but moves the clock on (a movie that stands
    // still keeps its pace). It costs no decoding: only a new frame behind the play time counts
    // as late.
    if (result != 0 && result != TH_DUPFRAME) continue;
    if (result == 0) mHasFrame = true;
    // A negative granule leaves the frame time at -1, below any target, so decoding continues.
    mFrameTime = granule >= 0 ? static_cast<float>(th_granule_time(d.dec, granule)) : -1.0f;
    // The first frame that reaches the target stays as the current picture.
    if (mFrameTime >= mTargetTime) break;
    // A new frame still behind the play time means decoding is late, so the next packet is decoded
    // at one level less.
    if (result == 0 && mPPLevel > 0) mPPChange = -1;
  }
  AdaptPostProcessing();
  return true;
}

// A frame far ahead of the play time leaves room for better pictures; one that only just
// makes it (or is late) asks for cheaper ones. Both sides are compared in seconds.
void TVideoWindow::AdaptPostProcessing() {
  // Example: at 40 ms per frame, frameSeconds is 0.04; a lead of 0.05 raises the level if below
  // the maximum, and 0.01 lowers it. A lead of exactly one frame leaves mPPChange as Advance set
  // it.
  float lead = mFrameTime - mTargetTime;
  float frameSeconds = mFrameDuration / 1000.0f;
  if (lead > frameSeconds)
    mPPChange = mPPLevel < mPPMax ? 1 : 0;
  else if (lead < frameSeconds)
    mPPChange = mPPLevel > 0 ? -1 : 0;
}

int TVideoWindow::GetImageWidth() const {
  int w = static_cast<int>(mDec->info.pic_width);
  // With split alpha, only the left half of the coded picture is colour.
  return mSplitAlpha ? w / 2 : w;
}

int TVideoWindow::GetImageHeight() const { return static_cast<int>(mDec->info.pic_height); }

uint32_t TVideoWindow::YCbCrToArgb(int y, int cb, int cr) {
  // Fixed-point arithmetic: each channel is a scaled sum shifted right by 13 (a division by 8192)
  // and clamped; alpha is always fully opaque.
  int c = (y - 15) * 9535;
  int r = Clamp255((c + 13074 * (cr - 128)) >> 13);
  int g = Clamp255((c - 3203 * (cb - 128) - 6660 * (cr - 128)) >> 13);
  int b = Clamp255((c + 16531 * (cb - 128)) >> 13);
  return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

int TVideoWindow::AlphaFromYCr(int y, int cr) {
  // The same formula as the red channel with Cb left out, so the alpha equals what red would be.
  return Clamp255(((y - 15) * 9535 + 13074 * (cr - 128)) >> 13);
}

bool TVideoWindow::CopyFrame(uint32_t* pixels, int pitchPixels, int width, int height, bool withAlpha,
                             bool buildMask) {
  Decoder& d = *mDec;
  if (!d.dec || !mHasFrame || !pixels) return false;
  const th_info& info = d.info;
  int picW = static_cast<int>(info.pic_width);
  int picH = static_cast<int>(info.pic_height);
  int w = withAlpha ? picW / 2 : picW;
  // The target must hold w by picH pixels, and the pitch is counted in pixels.
  if (w <= 0 || picH <= 0 || width < w || height < picH || pitchPixels < w) return false;
  th_ycbcr_buffer planes;
  if (th_decode_ycbcr_out(d.dec, planes) != 0) return false;
  // When bit 0 of pixel_fmt is set, chroma has full horizontal resolution; otherwise it is halved.
  // Bit 1 decides the vertical resolution the same way.
  int xdec = (info.pixel_fmt & 1) ? 0 : 1;
  int ydec = (info.pixel_fmt & 2) ? 0 : 1;
  int px = static_cast<int>(info.pic_x);
  int py = static_cast<int>(info.pic_y);
  // The picture window must lie inside the luma plane.
  if (px + picW > planes[0].width || py + picH > planes[0].height) return false;
  int chromaW = planes[1].width;
  int chromaH = planes[1].height;
  // Cr is read with Cb's indexes, so it must be at least as large.
  if (chromaW <= 0 || chromaH <= 0 || planes[2].width < chromaW || planes[2].height < chromaH) return false;

  // The mask is rebuilt at w by picH filled with 255; without alpha it stays fully opaque.
  if (buildMask) mMask.assign(static_cast<size_t>(picH), std::vector<int32_t>(static_cast<size_t>(w), 255));
  for (int y = 0; y < picH; ++y) {
    const unsigned char* yRow = planes[0].data + static_cast<ptrdiff_t>(py + y) * planes[0].stride;
    // The chroma row is clamped to the plane's last row.
    int cy = std::min((py + y) >> ydec, chromaH - 1);
    const unsigned char* cbRow = planes[1].data + static_cast<ptrdiff_t>(cy) * planes[1].stride;
    const unsigned char* crRow = planes[2].data + static_cast<ptrdiff_t>(cy) * planes[2].stride;
    uint32_t* out = pixels + static_cast<ptrdiff_t>(y) * pitchPixels;
    for (int x = 0; x < w; ++x) {
      int cx = std::min((px + x) >> xdec, chromaW - 1);
      uint32_t argb = YCbCrToArgb(yRow[px + x], cbRow[cx], crRow[cx]);
      if (withAlpha) {
        // The alpha sample sits w pixels to the right, in the picture's right half, with its
        // chroma column clamped.
        int acx = std::min(((px + x) >> xdec) + (w >> xdec), chromaW - 1);
        int alpha = AlphaFromYCr(yRow[px + x + w], crRow[acx]);
        if (mCatchImage) {
          int shape = mCatchImage->GetMaskAt(mCatchX + x, mCatchY + y);
          // Scales alpha by the catch image's mask; for example, alpha 200 with shape 128 gives
          // 100.
          alpha = alpha * shape / 255;
          // mCatchVisible records whether any pixel of this frame remains visible through the
          // catch image.
          if (alpha > 0) mCatchVisible = true;
        }
        argb = (argb & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
        if (buildMask) mMask[static_cast<size_t>(y)][static_cast<size_t>(x)] = alpha;
      }
      out[x] = argb;
    }
  }
  return true;
}

bool TVideoWindow::UploadFrame(TTexture& texture, bool buildMask) {
  if (!mDec->dec || !mHasFrame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture.Lock(&pixels, &pitch, 0)) return false;
  bool ok = CopyFrame(static_cast<uint32_t*>(pixels), pitch, static_cast<int>(texture.GetWidth()),
                      static_cast<int>(texture.GetHeight()), false, buildMask);
  // Unlock always follows a successful Lock, even when the copy fails; mUploaded is set only on
  // success.
  texture.Unlock();
  if (ok) mUploaded = true;
  return ok;
}

bool TVideoWindow::UploadFrameWithAlpha(TTexture& texture, bool buildMask) {
  if (!mDec->dec || !mHasFrame) return false;
  void* pixels = nullptr;
  int pitch = 0;
  if (!texture.Lock(&pixels, &pitch, 0)) return false;
  // Cleared before each alpha upload, so it reports only on this frame.
  mCatchVisible = false;
  bool ok = CopyFrame(static_cast<uint32_t*>(pixels), pitch, static_cast<int>(texture.GetWidth()),
                      static_cast<int>(texture.GetHeight()), true, buildMask);
  texture.Unlock();
  if (ok) mUploaded = true;
  return ok;
}

int TVideoWindow::MaskAt(int x, int y) const {
  // Out of range returns 0; the values come from the last upload made with buildMask.
  if (y < 0 || static_cast<size_t>(y) >= mMask.size()) return 0;
  const std::vector<int32_t>& row = mMask[static_cast<size_t>(y)];
  if (x < 0 || static_cast<size_t>(x) >= row.size()) return 0;
  return row[static_cast<size_t>(x)];
}

bool TVideoWindow::IsPlaying() const { return mHasData && mDec && mDec->dec; }

// 0 while no decoder exists.
uint32_t TVideoWindow::GetFrameWidth() const { return mDec && mDec->dec ? mDec->info.frame_width : 0u; }

uint32_t TVideoWindow::GetFrameHeight() const { return mDec && mDec->dec ? mDec->info.frame_height : 0u; }

void TVideoWindow::SetCatchImage(int x, int y, RefPtr<TTexture> image) {
  mCatchX = x;
  mCatchY = y;
  // Takes effect from the next alpha upload, with (x, y) offsetting where the mask is sampled.
  mCatchImage = image;
}

void TVideoWindow::ClearCatchImage() {
  mCatchX = 0;
  mCatchY = 0;
  mCatchImage = RefPtr<TTexture>();
  // Dropping the image also clears the visibility flag, so it does not report on a former catch
  // image.
  mCatchVisible = false;
}
