#include "graphics/TTexture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

#include "app/FrameSignature.h"
#include "app/TFile.h"
#include "app/platform/DataName.h"
#include "app/platform/TLog.h"
#include "graphics/ImageHeader.h"
#include "graphics/RenderContext.h"
#include "graphics/SoftwareCopy.h"
#include "graphics/TRenderParams.h"

bool gTextureAlphaMasks = true;
bool gTextureKeepColors = false;

namespace {

const float kDegreesPerRadian = 57.29577951308232f;

// A texture modulation value: v x 255 truncated toward zero and clamped to 0..255.
uint8_t ToModByte(float v) {
  float scaled = v * 255.0f;
  if (!(scaled > 0.0f)) return 0;  // also NaN
  if (scaled >= 255.0f) return 255;
  return static_cast<uint8_t>(scaled);
}

bool Contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// Decodes an image file read through the file layer, as the image library's loader does for a
// file of that name. A file that cannot be read or decoded (missing, corrupt, of a kind the image
// library does not know) draws nothing and is not logged: to the player it is no different from
// a missing picture; so is a file the installed library cannot decode safely, refused before it
// is decoded. A picture refused for its size is logged, since it is readable and the refusal is
// the engine's own, and so is a drawing, which the engine never decodes, shown where an ordinary
// picture was asked for. The size is the one its header declares, checked before anything is
// decoded (a file whose header states no size is not decoded), and again once decoded; with
// maxCells (a level picture), it may also hold at most that many pixels. A level picture must be
// paletted, which a drawing never decodes to: one is refused without a line, as any picture that
// is not paletted would be to the player. The file's bytes are then kept in `kept` when asked
// for.
SDL_Surface* LoadSurface(const std::string& path, long long maxCells = 0, std::string* kept = nullptr) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  if (IsImageDrawing(bytes, path)) {
    if (maxCells <= 0) GetLog()->Print("cannot read image %s: drawings are not decoded", path.c_str());
    return nullptr;
  }
  long long w = 0, h = 0;
  if (!ReadImageHeaderSize(bytes, w, h, path)) return nullptr;
  auto sizeRefused = [&](long long width, long long height) {
    if (!IsImageSizeAcceptable(width, height)) {
      GetLog()->Print("cannot read image %s: picture too large", path.c_str());
      return true;
    }
    if (maxCells > 0 && width * height > maxCells) {
      GetLog()->Print("cannot read image %s: %lld x %lld is more than %lld cells", path.c_str(), width,
                      height, maxCells);
      return true;
    }
    return false;
  };
  if (sizeRefused(w, h) || !IsImageSafeToDecode(bytes, path)) return nullptr;
  // The loader picks a format without a signature by the name's extension, as when it opens
  // the file itself.
  const size_t dot = path.rfind('.');
  const std::string type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? IMG_LoadTyped_RW(rw, 1, type.empty() ? nullptr : type.c_str()) : nullptr;
  if (surface && sizeRefused(surface->w, surface->h)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  if (surface && kept) *kept = std::move(bytes);
  return surface;
}

}  // namespace

SDL_Surface* LoadImageSurface(const std::string& path) {
  return FileExists(path) ? LoadSurface(path) : nullptr;
}

namespace {

// A copy with one R, G, B, A byte per channel in that memory order, whatever the source's
// layout; a colour key becomes alpha 0, so the mask agrees with what is drawn.
SDL_Surface* ToRgba32(SDL_Surface* surface) {
  return SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
}

bool IsIndex8(const SDL_Surface* surface) {
  return surface->format->format == SDL_PIXELFORMAT_INDEX8 && surface->format->palette != nullptr;
}

const uint8_t* RowOf(const SDL_Surface* s, int y) {
  return static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
}

// An ARGB8888 streaming texture of the given size, locked for writing. On failure nothing is
// left behind.
struct LockedStream {
  SDL_Texture* texture = nullptr;
  uint8_t* pixels = nullptr;
  int pitch = 0;
  bool Create(int w, int h) {
    texture =
        SDL_CreateTexture(GetSdlRenderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture) return false;
    void* p = nullptr;
    if (SDL_LockTexture(texture, nullptr, &p, &pitch) != 0 || !p) {
      SDL_DestroyTexture(texture);
      texture = nullptr;
      return false;
    }
    pixels = static_cast<uint8_t*>(p);
    return true;
  }
  void Put(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    uint32_t value = (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    std::memcpy(pixels + y * pitch + x * 4, &value, 4);
  }
  SDL_Texture* Finish() {
    SDL_UnlockTexture(texture);
    return texture;
  }
};

// A 32-bit surface whose every pixel has full alpha; false for any other kind of surface. Stops
// at the first pixel that is not opaque, so a picture with transparency costs little.
bool HasFullAlphaOnly(SDL_Surface* surface) {
  const SDL_PixelFormat* format = surface->format;
  if (format->BytesPerPixel != 4 || format->Amask == 0 || SDL_MUSTLOCK(surface)) return false;
  const uint32_t mask = format->Amask;
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row =
        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < surface->w; ++x) {
      uint32_t pixel = 0;
      std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, 4);
      if ((pixel & mask) != mask) return false;
    }
  }
  return true;
}

bool IsSoftwareRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return renderer && SDL_GetRendererInfo(renderer, &info) == 0 && info.name &&
         SDL_strcmp(info.name, "software") == 0;
}

}  // namespace

// Neither the viewport's size nor the clip cut the area further: SDL's software renderer samples
// a scaled copy that lies inside the target but crosses the clip differently from one that
// crosses the target's edge, and a copy cut to the target keeps crossing its edge wherever the
// whole copy did, so it samples as the whole copy does.
bool ReachableArea(SDL_Renderer* renderer, double& left, double& top, double& right, double& bottom) {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer, &width, &height) != 0) return false;
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  if (!(sx > 0.0f) || !(sy > 0.0f)) return false;
  SDL_Rect viewport = {0, 0, 0, 0};
  SDL_RenderGetViewport(renderer, &viewport);
  const double marginX = 2.0 + 1.0 / sx, marginY = 2.0 + 1.0 / sy;
  left = -static_cast<double>(viewport.x) - marginX;
  top = -static_cast<double>(viewport.y) - marginY;
  right = width / static_cast<double>(sx) - viewport.x + marginX;
  bottom = height / static_cast<double>(sy) - viewport.y + marginY;
  return true;
}

namespace {

// Cuts one axis of a copy to the whole source pixels whose image can reach [from, to) (destination
// units) or lies within spare source pixels of it. pos and size are the destination's,
// first and count the source rectangle's along the axis; mirrored: the copy is flipped along it.
// Gives how far the destination's corner moved; false when no source pixel can reach the range.
bool CutAxis(double from, double to, double spare, float& pos, float& size, int& first, int& count,
             bool mirrored, double& moved) {
  moved = 0.0;
  if (count <= 0 || !(size > 0.0f)) return true;
  const double perPixel = static_cast<double>(size) / count;
  const double lo = std::floor((from - pos) / perPixel - spare);
  const double hi = std::ceil((to - pos) / perPixel + spare);
  if (!(lo < hi)) return false;  // also NaN
  const int a = static_cast<int>(std::max(0.0, std::min(lo, static_cast<double>(count))));
  const int b = static_cast<int>(std::max(0.0, std::min(hi, static_cast<double>(count))));
  if (a >= b) return false;
  if (a == 0 && b == count) return true;
  first += mirrored ? count - b : a;
  moved = a * perPixel;
  pos = static_cast<float>(pos + moved);
  size = static_cast<float>((b - a) * perPixel);
  count = b - a;
  return true;
}

// SDL's software renderer places a copy at its corner and its size each truncated to whole
// pixels, so two copies that share a fractional edge can leave a column of pixels between them.
// The corner and the far edge are rounded instead, each on its own, so that copies sharing an
// edge meet; a hair past each whole pixel keeps the truncation from landing one short.
void SnapToPixels(SDL_Renderer* renderer, SDL_FRect& dst) {
  float sx = 1.0f, sy = 1.0f;
  SDL_RenderGetScale(renderer, &sx, &sy);
  auto snap = [](float& pos, float& size, float scale) {
    const double near = static_cast<double>(pos) * scale, far = (static_cast<double>(pos) + size) * scale;
    if (!(std::fabs(near) < 1e7) || !(std::fabs(far) < 1e7) || !(scale > 0.0f)) return;
    const double l = std::round(near), r = std::round(far);
    if (scale == 1.0f) {
      pos = static_cast<float>(l);
      size = static_cast<float>(r - l);
      return;
    }
    pos = static_cast<float>((l + (l < 0.0 ? -0.5 : 0.5)) / scale);
    size = static_cast<float>((r - l + 0.5) / scale);
  };
  snap(dst.x, dst.w, sx);
  snap(dst.y, dst.h, sy);
}

TCopyRecord gLastCopy;

}  // namespace

const TCopyRecord& GetLastCopy() { return gLastCopy; }
void ResetLastCopy() { gLastCopy = TCopyRecord(); }

bool CutCopyToReach(SDL_Renderer* renderer, SDL_Rect& src, SDL_FRect& dst, SDL_FPoint& centre, double degrees,
                    int flip) {
  double left = 0, top = 0, right = 0, bottom = 0;
  if (!renderer || !ReachableArea(renderer, left, top, right, bottom)) return true;
  if (!(left < right) || !(top < bottom)) return false;
  if (degrees != 0.0) {
    // The area turned back around the copy's centre gives the part of the unturned copy whose
    // turned image can reach it. SDL turns clockwise on the screen (y down).
    const double cx = static_cast<double>(dst.x) + centre.x, cy = static_cast<double>(dst.y) + centre.y;
    const double radians = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double xs[4] = {left, right, right, left}, ys[4] = {top, top, bottom, bottom};
    double l = HUGE_VAL, t = HUGE_VAL, r = -HUGE_VAL, b = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
      const double x = cx + (xs[i] - cx) * c + (ys[i] - cy) * s;
      const double y = cy - (xs[i] - cx) * s + (ys[i] - cy) * c;
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      b = std::max(b, y);
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  // An unturned copy keeps the neighbour a linear filter blends in at the target's edge, so that
  // it shows the pixels of the whole copy there; SDL turns a copy through a picture of its own,
  // which rounds its edges anew whatever is kept, so a turned one keeps the pixels it shows only.
  const double spare = degrees != 0.0 ? 0.0 : 0.5;
  double movedX = 0.0, movedY = 0.0;
  if (!CutAxis(left, right, spare, dst.x, dst.w, src.x, src.w, (flip & SDL_FLIP_HORIZONTAL) != 0, movedX) ||
      !CutAxis(top, bottom, spare, dst.y, dst.h, src.y, src.h, (flip & SDL_FLIP_VERTICAL) != 0, movedY))
    return false;
  // The centre stays on the same point of the screen.
  centre.x = static_cast<float>(centre.x - movedX);
  centre.y = static_cast<float>(centre.y - movedY);
  return true;
}

TTexture::TTexture(const std::string& name) { LoadImage(name); }

TTexture::TTexture(const std::string& colorName, const std::string& alphaName, bool requireBoth) {
  LoadColorAlpha(colorName, alphaName, requireBoth);
}

TTexture::~TTexture() {
  if (!mTexture) return;
  SDL_DestroyTexture(mTexture);
  // A texture made later may take the same address with other pixels.
  NoteTextureChange();
}

void TTexture::Adopt(SDL_Texture* texture) {
  if (mTexture && mTexture != texture) SDL_DestroyTexture(mTexture);
  mTexture = texture;
  mMadeScaleMode = -1;
  mOpaque = false;
  QuerySize();
  NoteTextureChange();
}

void TTexture::QuerySize() {
  int w = 0, h = 0;
  if (mTexture) SDL_QueryTexture(mTexture, nullptr, nullptr, &w, &h);
  mWidth = static_cast<uint32_t>(w);
  mHeight = static_cast<uint32_t>(h);
}

void TTexture::ApplyRenderState(const TRenderParams& params) {
  if (!mTexture) return;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  switch (params.mBlendMode) {
    case kBlendAlpha:
      blend = SDL_BLENDMODE_BLEND;
      break;
    case kBlendAdditive:
      blend = SDL_BLENDMODE_ADD;
      break;
    case kBlendModulate:
      blend = SDL_BLENDMODE_MOD;
      break;
    default:
      break;
  }
  // Blending an opaque picture at full alpha gives its own pixels: drawn as a plain copy, which
  // costs a software rasteriser far less.
  if (blend == SDL_BLENDMODE_BLEND && mOpaque && ToModByte(params.mAlpha) == 255) blend = SDL_BLENDMODE_NONE;
  SDL_SetTextureColorMod(mTexture, ToModByte(params.mColorR), ToModByte(params.mColorG),
                         ToModByte(params.mColorB));
  SDL_SetTextureBlendMode(mTexture, blend);
  SDL_SetTextureAlphaMod(mTexture, ToModByte(params.mAlpha));
}

void TTexture::SignDraw(const TRenderParams& params, const SDL_Rect& src, const SDL_FRect& dst,
                        int flip) const {
  SignRendererState(GetSdlRenderer());
  SignFrameValue(mTexture);
  SignFrameValue(src);
  SignFrameValue(dst);
  SignFrameValue(flip);
  SignFrameValue(params.mAngle);
  if (params.mFlags & kRenderCentreGiven) {
    SignFrameValue(params.mCentreX);
    SignFrameValue(params.mCentreY);
  }
  SignFrameValue(params.mBlendMode);
  for (float v : {params.mColorR, params.mColorG, params.mColorB, params.mAlpha})
    SignFrameValue(ToModByte(v));
}

void TTexture::Draw(const TRenderParams& params) {
  if (!mTexture || !(params.mAlpha > 0.0f)) return;
  const TMatrix3& t = params.mTransform;
  float scaleX = std::sqrt(t.At(0, 0) * t.At(0, 0) + t.At(0, 1) * t.At(0, 1) + t.At(0, 2) * t.At(0, 2));
  float scaleY = std::sqrt(t.At(1, 0) * t.At(1, 0) + t.At(1, 1) * t.At(1, 1) + t.At(1, 2) * t.At(1, 2));

  float srcX = 0, srcY = 0, srcW = static_cast<float>(mWidth), srcH = static_cast<float>(mHeight);
  if (params.mFlags & kRenderSourceRect) {
    srcX = params.mSourceX;
    srcY = params.mSourceY;
    srcW = params.mSourceW;
    srcH = params.mSourceH;
  }
  int flip = SDL_FLIP_NONE;
  if (params.mFlags & kRenderFlipHorizontal) flip |= SDL_FLIP_HORIZONTAL;
  if (params.mFlags & kRenderFlipVertical) flip |= SDL_FLIP_VERTICAL;

  SDL_Rect src = {static_cast<int>(std::lround(srcX)), static_cast<int>(std::lround(srcY)),
                  static_cast<int>(std::lround(srcW)), static_cast<int>(std::lround(srcH))};
  SDL_FRect dst = {t.GetTranslationX(), t.GetTranslationY(), srcW * scaleX, srcH * scaleY};
  SDL_Renderer* renderer = GetSdlRenderer();
  const bool toScreen = renderer && IsScreenTarget(renderer);
  // The centre is given in texture pixels; SDL wants it relative to the destination's corner
  // (where the source rectangle's corner lands) in destination units, and an explicit (0, 0)
  // rather than null, which would mean the middle of the destination.
  SDL_FPoint centre = {0.0f, 0.0f};
  if (params.mFlags & kRenderCentreGiven)
    centre = {(params.mCentreX - srcX) * scaleX, (params.mCentreY - srcY) * scaleY};
  const double degrees = static_cast<double>(params.mAngle) * kDegreesPerRadian;
  if (toScreen) {
    SignDraw(params, src, dst, flip);
    float rendererScaleX = 1.0f, rendererScaleY = 1.0f;
    SDL_RenderGetScale(renderer, &rendererScaleX, &rendererScaleY);
    const bool reshaped = degrees != 0.0 || flip != SDL_FLIP_NONE || rendererScaleX != 1.0f ||
                          rendererScaleY != 1.0f || dst.w != static_cast<float>(src.w) ||
                          dst.h != static_cast<float>(src.h);
    NoteScreenDraw(renderer, &dst, degrees, &centre, reshaped);
    if (IsDryFrame()) return;
  }
  ApplyRenderState(params);
  if (toScreen) {
    // A plain copy replaces every pixel under it; a turned one leaves corners uncovered.
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(mTexture, &blend);
    BeforeScreenDraw(renderer, params.mAngle == 0.0f && blend == SDL_BLENDMODE_NONE, &dst);
  }
  // SDL scales a copy whole before cutting it to the target (the software renderer into a
  // scratch picture of the full scaled size). On the software renderer a costly copy is worked
  // out for the target's pixels alone (SoftwareCopy.h); elsewhere, and where that cannot be done,
  // a scaled, turned or flipped copy is cut first to the source pixels that can reach the target.
  // Both depend only on the draw and on the renderer's own viewport and clip, so a frame drawn
  // in part draws it as a whole frame does.
  const bool scaled = dst.w != static_cast<float>(src.w) || dst.h != static_cast<float>(src.h);
  const bool software = IsSoftwareRenderer(renderer);
  if (software && (scaled || degrees != 0.0 || flip != SDL_FLIP_NONE)) {
    // On the software renderer a copy is SDL's one copy of the whole destination (its edges
    // rounded as DrawPart rounds them); one whose scratch picture would dwarf the target is
    // worked out for the pixels that reach the target only.
    SDL_FRect whole = dst;
    if (params.mAngle == 0.0f) SnapToPixels(renderer, whole);
    UseScaleMode(renderer, false);
    // Once per rectangle of the screen drawn again, under its clip.
    double drawn = 0.0;
    TSoftwareCopy result = TSoftwareCopy::kDrawn;
    for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass) {
      double part = 0.0;
      result = DrawSoftwareCopy(renderer, mTexture, src, whole, params.mAngle == 0.0f ? 0.0 : degrees, centre,
                                flip, &part);
      if (result != TSoftwareCopy::kDrawn) break;
      drawn = std::max(drawn, part);
    }
    if (result == TSoftwareCopy::kDrawn) {
      if (drawn > 0.0) {
        gLastCopy.src = src;
        gLastCopy.dst = whole;
        ++gLastCopy.copies;
        gLastCopy.largest = std::max(gLastCopy.largest, drawn);
      }
      return;
    }
    if (result == TSoftwareCopy::kLeftToSdl) {
      DrawPart(params, src, dst, scaled, degrees, centre, flip);
      return;
    }
  }
  if ((scaled || degrees != 0.0 || flip != SDL_FLIP_NONE) &&
      !CutCopyToReach(renderer, src, dst, centre, degrees, flip))
    return;
  DrawPart(params, src, dst, scaled, degrees, centre, flip);
}

void TTexture::DrawPart(const TRenderParams& params, const SDL_Rect& src, SDL_FRect dst, bool scaled,
                        double degrees, const SDL_FPoint& centre, int flip) {
  SDL_Renderer* renderer = GetSdlRenderer();
  const bool software = IsSoftwareRenderer(renderer);
  {
    float rendererScaleX = 1.0f, rendererScaleY = 1.0f;
    SDL_RenderGetScale(renderer, &rendererScaleX, &rendererScaleY);
    if (params.mAngle == 0.0f && (scaled || rendererScaleX != 1.0f || rendererScaleY != 1.0f) && software)
      SnapToPixels(renderer, dst);
  }
  gLastCopy.src = src;
  gLastCopy.dst = dst;
  ++gLastCopy.copies;
  {
    float rendererScaleX = 1.0f, rendererScaleY = 1.0f;
    SDL_RenderGetScale(renderer, &rendererScaleX, &rendererScaleY);
    const double pixels = static_cast<double>(dst.w) * rendererScaleX * dst.h * rendererScaleY;
    gLastCopy.largest = std::max(gLastCopy.largest, pixels);
  }
  if (params.mAngle == 0.0f && flip == SDL_FLIP_NONE) {
    // Much cheaper on the software renderer than the rotating path.
    // Pixel for pixel: the source's size, at a whole pixel, under no renderer scale.
    float rendererScaleX = 1.0f, rendererScaleY = 1.0f;
    SDL_RenderGetScale(renderer, &rendererScaleX, &rendererScaleY);
    UseScaleMode(renderer, rendererScaleX == 1.0f && rendererScaleY == 1.0f &&
                               dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h) &&
                               dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y));
    // SDL's software renderer scales the destination and cuts its size to whole pixels: a copy
    // less than a pixel across or down draws no pixel there, and is left out. A big picture seen
    // whole is mostly such copies.
    if (software && !(dst.w * rendererScaleX >= 1.0f && dst.h * rendererScaleY >= 1.0f)) return;
    for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass)
      SDL_RenderCopyF(renderer, mTexture, &src, &dst);
    return;
  }
  UseScaleMode(renderer, false);
  for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass)
    SDL_RenderCopyExF(renderer, mTexture, &src, &dst, degrees, &centre, static_cast<SDL_RendererFlip>(flip));
}

// A copy pixel for pixel samples every pixel at its texel's centre, where both filters give the
// texel itself; the nearest filter costs a software rasteriser far less.
void TTexture::UseScaleMode(SDL_Renderer* renderer, bool pixelForPixel) {
  SDL_ScaleMode current = SDL_ScaleModeLinear;
  if (SDL_GetTextureScaleMode(mTexture, &current) != 0) return;
  if (mMadeScaleMode < 0) mMadeScaleMode = static_cast<int>(current);
  const SDL_ScaleMode mode =
      pixelForPixel ? SDL_ScaleModeNearest : static_cast<SDL_ScaleMode>(mMadeScaleMode);
  if (mode == current) return;
  // The filter belongs to the texture, not to one copy: copies the renderer still holds
  // queued go out under the old one first.
  SDL_RenderFlush(renderer);
  SDL_SetTextureScaleMode(mTexture, mode);
}

void TTexture::CopyFrom(int x, int y, const SDL_Rect* rect, RefPtr<TTexture> source) {
  (void)x;
  (void)y;
  (void)rect;
  (void)source;
}

bool TTexture::Lock(void** pixels, int* pitch, int unused) {
  (void)unused;
  if (!mTexture || !pixels || !pitch) return false;
  void* p = nullptr;
  int bytes = 0;
  if (SDL_LockTexture(mTexture, nullptr, &p, &bytes) != 0 || !p) return false;
  *pixels = p;
  *pitch = bytes / 4;
  mLockedPixels = p;
  return true;
}

void TTexture::Unlock() {
  if (!mLockedPixels) return;
  mLockedPixels = nullptr;
  SDL_UnlockTexture(mTexture);
  NoteTextureChange();
}

// x and y are checked one by one: a single index check would let a point left or right of the
// picture wrap into the neighbouring row.
uint8_t TTexture::GetMaskAt(int x, int y) const {
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= mWidth || static_cast<uint32_t>(y) >= mHeight) return 0;
  size_t index = static_cast<size_t>(y) * mWidth + static_cast<size_t>(x);
  return index < mPixelBytes.size() ? mPixelBytes[index] : 0;
}

bool TTexture::GetColorAt(int x, int y, TRgb& color) const {
  if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= mWidth || static_cast<uint32_t>(y) >= mHeight)
    return false;
  size_t index = static_cast<size_t>(y) * mWidth + static_cast<size_t>(x);
  if (index >= mColorPixels.size()) return false;
  color = mColorPixels[index];
  return true;
}

bool TTexture::LoadImage(const std::string& name) {
  if (mTexture) return false;
  std::string base = (!name.empty() && name[0] == '/') ? name : "assets/" + name;
  std::string path = base;
  SDL_Surface* surface = nullptr;
  if (Contains(base, '.')) {
    if (FileExists(path)) surface = LoadSurface(path);
  } else {
    path = base + ".png";
    if (FileExists(path)) surface = LoadSurface(path);
    if (!surface) {
      path = base + ".jpg";
      if (FileExists(path)) surface = LoadSurface(path);
    }
  }
  if (!surface) {
    // A missing or unreadable picture simply draws nothing; only a name that reaches outside
    // the program's folders is worth a line, since it points at a damaged or hostile data file.
    if (!IsSafeDataName(base)) GetLog()->Print("image not loaded %s", name.c_str());
    return false;
  }

  int w = surface->w, h = surface->h;
  if (gTextureAlphaMasks || gTextureKeepColors) {
    // A decoded picture already in that layout (PNGs with alpha, as a rule) is read as it is:
    // a copy of a whole-screen picture costs megabytes and milliseconds at start-up.
    Uint32 colourKey = 0;
    const bool asItIs = surface->format->format == SDL_PIXELFORMAT_RGBA32 && !SDL_MUSTLOCK(surface) &&
                        SDL_GetColorKey(surface, &colourKey) != 0;
    SDL_Surface* rgba = asItIs ? surface : ToRgba32(surface);
    if (rgba) {
      SDL_LockSurface(rgba);
      if (gTextureAlphaMasks) mPixelBytes.assign(static_cast<size_t>(w) * h, 0);
      if (gTextureKeepColors) mColorPixels.assign(static_cast<size_t>(w) * h, TRgb());
      for (int y = 0; y < h; ++y) {
        const uint8_t* row = RowOf(rgba, y);
        for (int x = 0; x < w; ++x) {
          const uint8_t* p = row + x * 4;
          size_t index = static_cast<size_t>(y) * w + x;
          if (gTextureAlphaMasks) mPixelBytes[index] = p[3];
          if (gTextureKeepColors) mColorPixels[index] = TRgb{p[0], p[1], p[2]};
        }
      }
      SDL_UnlockSurface(rgba);
      if (rgba != surface) SDL_FreeSurface(rgba);
    }
  }

  // Opaque: no alpha channel or colour key, or an alpha mask of full alpha only.
  Uint32 key = 0;
  mOpaque = !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette &&
            SDL_GetColorKey(surface, &key) != 0;
  if (!mOpaque && gTextureAlphaMasks && !mPixelBytes.empty())
    mOpaque = std::all_of(mPixelBytes.begin(), mPixelBytes.end(), [](uint8_t a) { return a == 255; });
  else if (!mOpaque)
    mOpaque = HasFullAlphaOnly(surface);
  mTexture = SDL_CreateTextureFromSurface(GetSdlRenderer(), surface);
  SDL_FreeSurface(surface);
  if (!mTexture) {
    GetLog()->Print("cannot create texture %s: %s", path.c_str(), SDL_GetError());
    mPixelBytes.clear();
    mColorPixels.clear();
    return false;
  }
  QuerySize();
  mFilePath = path;
  mName = name;
  return true;
}

bool TTexture::LoadColorAlpha(const std::string& colorName, const std::string& alphaName, bool requireBoth) {
  if (mTexture) return false;
  std::string colorPath = "assets/" + colorName + (Contains(colorName, '.') ? "" : ".jpg");
  std::string alphaPath = "assets/" + alphaName + (Contains(alphaName, '.') ? "" : ".png");
  if (colorPath == alphaPath) return false;

  SDL_Surface* color = nullptr;
  SDL_Surface* alpha = nullptr;
  bool colorExists = FileExists(colorPath);
  bool alphaExists = FileExists(alphaPath);
  if (colorExists && alphaExists) {
    color = LoadSurface(colorPath);
    alpha = LoadSurface(alphaPath);
  } else if (!requireBoth && alphaExists) {
    alpha = LoadSurface(alphaPath);
  } else {
    // At least one half is missing: nothing to read.
  }
  bool ok = alpha && (!requireBoth || color);
  if (ok) {
    ok = BuildFromColorAlpha(color, alpha);
    if (!ok) GetLog()->Print("cannot build texture from %s and %s", colorPath.c_str(), alphaPath.c_str());
  }
  if (color) SDL_FreeSurface(color);
  if (alpha) SDL_FreeSurface(alpha);
  if (!ok) return false;
  QuerySize();
  mFilePath = colorPath;
  mAlphaPath = alphaPath;
  mName = colorName;
  return true;
}

bool TTexture::BuildFromColorAlpha(SDL_Surface* color, SDL_Surface* alpha) {
  if (color && (color->w != alpha->w || color->h != alpha->h)) return false;
  const int w = alpha->w, h = alpha->h;

  SDL_Surface* colorRgba = color ? ToRgba32(color) : nullptr;
  if (color && !colorRgba) return false;
  const bool paletted = IsIndex8(alpha);
  SDL_Surface* alphaRgba = paletted ? nullptr : ToRgba32(alpha);
  if (!paletted && !alphaRgba) {
    if (colorRgba) SDL_FreeSurface(colorRgba);
    return false;
  }
  const SDL_Surface* alphaSource = paletted ? alpha : alphaRgba;

  LockedStream out;
  if (!out.Create(w, h)) {
    if (colorRgba) SDL_FreeSurface(colorRgba);
    if (alphaRgba) SDL_FreeSurface(alphaRgba);
    return false;
  }
  if (colorRgba) SDL_LockSurface(colorRgba);
  SDL_LockSurface(const_cast<SDL_Surface*>(alphaSource));

  mPixelBytes.assign(static_cast<size_t>(w) * h, 0);
  const SDL_Palette* palette = paletted ? alpha->format->palette : nullptr;
  // An index past the palette keeps the pixel before it; before the first pixel that is
  // transparent with mask 0.
  uint8_t lastAlpha = 0, lastMask = 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* arow = RowOf(alphaSource, y);
    const uint8_t* crow = colorRgba ? RowOf(colorRgba, y) : nullptr;
    for (int x = 0; x < w; ++x) {
      uint8_t r = 255, g = 255, b = 255;
      if (crow) {
        r = crow[x * 4];
        g = crow[x * 4 + 1];
        b = crow[x * 4 + 2];
      }
      if (palette) {
        uint8_t index = arow[x];
        if (index < palette->ncolors) {
          lastAlpha = palette->colors[index].r;
          lastMask = lastAlpha;
        }
      } else {
        lastAlpha = arow[x * 4];     // the alpha image's red channel
        lastMask = arow[x * 4 + 3];  // its own alpha
      }
      out.Put(x, y, r, g, b, lastAlpha);
      mPixelBytes[static_cast<size_t>(y) * w + x] = lastMask;
    }
  }

  SDL_UnlockSurface(const_cast<SDL_Surface*>(alphaSource));
  if (colorRgba) {
    SDL_UnlockSurface(colorRgba);
    SDL_FreeSurface(colorRgba);
  }
  if (alphaRgba) SDL_FreeSurface(alphaRgba);
  mTexture = out.Finish();
  return true;
}

bool TTexture::LoadPaletted(const std::string& name) {
  if (mTexture) return false;
  std::string path = "assets/" + name + (Contains(name, '.') ? "" : ".png");
  std::string bytes;
  SDL_Surface* surface = FileExists(path) ? LoadSurface(path, kMaxLevelCells, &bytes) : nullptr;
  if (!surface) {
    // As for any picture: missing or unreadable draws nothing, an unsafe name is logged.
    if (!IsSafeDataName(path)) GetLog()->Print("image not loaded %s", name.c_str());
    return false;
  }
  bool ok = BuildFromPaletted(surface, path, bytes);
  SDL_FreeSurface(surface);
  if (!ok) return false;
  QuerySize();
  mFilePath = path;
  mName = name;
  return true;
}

bool TTexture::BuildFromPaletted(SDL_Surface* surface, const std::string& path, const std::string& bytes) {
  const int w = surface->w, h = surface->h;
  if (static_cast<long long>(w) * h > kMaxLevelCells) {
    GetLog()->Print("picture %s: %d x %d is more than %lld cells", path.c_str(), w, h, kMaxLevelCells);
    return false;
  }
  // The picture's cells are its palette indices: without an 8-bit palette there are none.
  std::vector<SDL_Color> palette;
  std::vector<uint8_t> indices(static_cast<size_t>(w) * h, 0);
  if (IsIndex8(surface)) {
    const SDL_Palette* own = surface->format->palette;
    palette.assign(own->colors, own->colors + own->ncolors);
    SDL_LockSurface(surface);
    for (int y = 0; y < h; ++y) std::memcpy(&indices[static_cast<size_t>(y) * w], RowOf(surface, y), w);
    SDL_UnlockSurface(surface);
  } else if (!IndicesFromPngPalette(surface, path, bytes, palette, indices)) {
    return false;
  }

  LockedStream out;
  if (!out.Create(w, h)) return false;
  mPalette.resize(palette.size());
  for (size_t i = 0; i < palette.size(); ++i) {
    const SDL_Color& c = palette[i];
    mPalette[i] = TRgbaF{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  // Indices past the palette are kept as they are, so that the picture's builder refuses them;
  // they draw in the colour of the pixel before.
  mPixelBytes = indices;
  SDL_Color last = {0, 0, 0, 0};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t index = indices[static_cast<size_t>(y) * w + x];
      if (index < palette.size()) last = palette[index];
      out.Put(x, y, last.r, last.g, last.b, last.a);
    }
  }
  mTexture = out.Finish();
  return true;
}

bool TTexture::IndicesFromPngPalette(SDL_Surface* surface, const std::string& path, const std::string& bytes,
                                     std::vector<SDL_Color>& palette, std::vector<uint8_t>& indices) {
  // The image library expands a paletted PNG with a transparency chunk of several entries to
  // RGBA; each pixel then names its palette entry by its colour and alpha.
  std::vector<PngPaletteEntry> entries;
  if (!ReadPngPalette(bytes, entries)) {
    const bool pngWithPalette = bytes.size() > 25 && bytes.compare(1, 3, "PNG") == 0 && bytes[25] == 3;
    GetLog()->Print(
        pngWithPalette ? "picture %s: its palette chunks cannot be read" : "picture %s is not paletted",
        path.c_str());
    return false;
  }
  std::map<uint32_t, int> byColour;
  palette.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    const PngPaletteEntry& e = entries[i];
    palette.push_back(SDL_Color{e.r, e.g, e.b, e.a});
    uint32_t key = (uint32_t(e.r) << 24) | (uint32_t(e.g) << 16) | (uint32_t(e.b) << 8) | e.a;
    if (!byColour.emplace(key, static_cast<int>(i)).second) {
      GetLog()->Print(
          "picture %s: palette entries %d and %d are the same colour and transparency, so its "
          "pixels cannot name them",
          path.c_str(), byColour[key], static_cast<int>(i));
      return false;
    }
  }
  SDL_Surface* rgba = ToRgba32(surface);
  if (!rgba) {
    GetLog()->Print("picture %s cannot be converted: %s", path.c_str(), SDL_GetError());
    return false;
  }
  bool ok = true;
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h && ok; ++y) {
    const uint8_t* row = RowOf(rgba, y);
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = row + x * 4;
      uint32_t key = (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
      auto found = byColour.find(key);
      if (found == byColour.end()) {
        GetLog()->Print("picture %s: pixel %d,%d has a colour its palette lacks", path.c_str(), x, y);
        ok = false;
        break;
      }
      indices[static_cast<size_t>(y) * rgba->w + x] = static_cast<uint8_t>(found->second);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return ok;
}

RefPtr<TTexture> CreateTexture(int width, int height, int access) {
  int sdlAccess = SDL_TEXTUREACCESS_STATIC;
  if (access == 1) sdlAccess = SDL_TEXTUREACCESS_STREAMING;
  if (access == 2) sdlAccess = SDL_TEXTUREACCESS_TARGET;
  Uint32 format = access == 1 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
  SDL_Texture* texture = SDL_CreateTexture(GetSdlRenderer(), format, sdlAccess, width, height);
  if (!texture) return RefPtr<TTexture>();
  TTexture* result = new TTexture();
  result->Adopt(texture);
  return RefPtr<TTexture>(result);
}
