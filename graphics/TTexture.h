// TTexture: one SDL texture with its size, the name it was asked for and, on request, per-pixel
// data for hit tests (the alpha mask, or the palette indices of a paletted picture) and for
// colour queries. Textures load from image files under "assets/" through the file layer
// (single images, colour and alpha image pairs, paletted level pictures) or are created blank,
// and are shared through RefPtr<TTexture> handles from the texture cache (TTextureCache.h).
//
// Every texture operation uses the renderer of RenderContext.h; textures must be released
// before that renderer is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL_rect.h>

#include "common/RefPtr.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;
class TRenderParams;

// Read at load time. Loaders that need other settings set them just before a load and restore
// the defaults right after it.
extern bool gTextureAlphaMasks;  // default true: build the alpha mask of an image
extern bool gTextureKeepColors;  // default false: keep the colour pixels of an image

// The most cells (pixels) a level picture may have, checked from its file's header before it is
// decoded. A level is played at any size up to it; the bound is what memory and a frame allow
// (each cell is an object of the picture, drawn, compared and saved), far above the sample
// levels (the largest is 40 x 40).
const long long kMaxLevelCells = 1024 * 1024;

struct TRgb {
  uint8_t r = 0, g = 0, b = 0;
};

struct TRgbaF {
  float r = 0, g = 0, b = 0, a = 0;
};

class TTexture {
 public:
  TTexture() = default;
  explicit TTexture(const std::string& name);
  TTexture(const std::string& colorName, const std::string& alphaName, bool requireBoth);
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  virtual ~TTexture();
  // Colour modulation, blend mode and alpha modulation from the parameters, without drawing.
  virtual void ApplyRenderState(const TRenderParams& params);
  // The one draw path of the engine.
  virtual void Draw(const TRenderParams& params);
  virtual void CopyFrom(int x, int y, const SDL_Rect* rect, RefPtr<TTexture> source);
  // Locks the whole texture; the pitch comes back in pixels (4-byte units).
  virtual bool Lock(void** pixels, int* pitch, int unused);
  virtual void Unlock();
  virtual bool IsLocked() const { return mLockedPixels != nullptr; }
  virtual uint32_t GetWidth() const { return mWidth; }
  virtual uint32_t GetHeight() const { return mHeight; }
  virtual bool ReservedQuery(int) { return false; }
  // The mask byte (alpha, or palette index) at (x, y); 0 outside the picture.
  virtual uint8_t GetMaskAt(int x, int y) const;
  // The kept colour at (x, y); false outside the picture or when no colours were kept.
  virtual bool GetColorAt(int x, int y, TRgb& color) const;
  virtual void ReservedUpdate(int, int, int) {}
  virtual const std::string& GetName() const { return mName; }

  // Loaders; each does nothing (false) when the texture already holds an SDL texture.
  bool LoadImage(const std::string& name);
  bool LoadColorAlpha(const std::string& colorName, const std::string& alphaName, bool requireBoth);
  // A level picture: an 8-bit paletted image of at most kMaxLevelCells pixels (a paletted PNG
  // that the image library expanded for its transparency is read back through its palette).
  // Pixel indices past the palette are kept, for the picture's builder to refuse.
  bool LoadPaletted(const std::string& name);

  // Takes ownership of a texture made elsewhere (blank textures).
  void Adopt(SDL_Texture* texture);

  SDL_Texture* GetSdlTexture() const { return mTexture; }
  const std::vector<uint8_t>& GetPixelBytes() const { return mPixelBytes; }
  const std::vector<TRgbaF>& GetPalette() const { return mPalette; }
  const std::string& GetFilePath() const { return mFilePath; }
  const std::string& GetAlphaPath() const { return mAlphaPath; }

 private:
  bool BuildFromColorAlpha(SDL_Surface* color, SDL_Surface* alpha);
  // bytes: the file's, for reading its palette where the image library expanded it.
  bool BuildFromPaletted(SDL_Surface* surface, const std::string& path, const std::string& bytes);
  static bool IndicesFromPngPalette(SDL_Surface* surface, const std::string& path, const std::string& bytes,
                                    std::vector<SDL_Color>& palette, std::vector<uint8_t>& indices);
  void QuerySize();
  // Folds the draw into the frame's signature instead of drawing it (FrameSignature.h).
  void SignDraw(const TRenderParams& params, const SDL_Rect& src, const SDL_FRect& dst, int flip) const;
  // The nearest filter for a copy pixel for pixel, else the one the texture was made with.
  void UseScaleMode(SDL_Renderer* renderer, bool pixelForPixel);
  // Hands one copy, cut to what can reach the target, to SDL.
  void DrawPart(const TRenderParams& params, const SDL_Rect& src, SDL_FRect dst, bool scaled, double degrees,
                const SDL_FPoint& centre, int flip);

  std::vector<TRgb> mColorPixels;
  std::vector<uint8_t> mPixelBytes;
  std::vector<TRgbaF> mPalette;
  SDL_Texture* mTexture = nullptr;
  std::string mFilePath;
  std::string mAlphaPath;
  std::string mName;
  void* mLockedPixels = nullptr;
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  // The SDL scale mode the texture was made with; -1 until first drawn.
  int mMadeScaleMode = -1;
  // Every pixel of the loaded picture has full alpha.
  bool mOpaque = false;
};

// A blank texture outside the cache. Access 0 static, 1 streaming, 2 render target, anything
// else static. Static and target textures have no alpha (RGB888); streaming ones carry alpha
// (ARGB8888) because video frames and scene effects upload transparency into them.
RefPtr<TTexture> CreateTexture(int width, int height, int access);

// What the draws handed to SDL (tests): the last one's source and destination rectangles after
// the cut below, and how many copies were handed over since the last reset.
struct TCopyRecord {
  SDL_Rect src = {0, 0, 0, 0};
  SDL_FRect dst = {0, 0, 0, 0};
  long long copies = 0;
  // The largest destination of them, in the target's pixels.
  double largest = 0.0;
};
const TCopyRecord& GetLastCopy();
void ResetLastCopy();

// The render target in the renderer's units (those of a copy's destination) from the
// viewport's corner, widened by a margin for SDL's rounding of the viewport to whole units.
// False when the renderer cannot say.
bool ReachableArea(SDL_Renderer* renderer, double& left, double& top, double& right, double& bottom);

// Cuts a copy (source rectangle in texture pixels, destination and centre in the renderer's
// units, as SDL takes them; degrees clockwise around centre; flip as SDL's) to the source pixels
// whose image can reach the renderer's target (and the neighbours a linear filter blends in
// there). False when no part of it can.
bool CutCopyToReach(SDL_Renderer* renderer, SDL_Rect& src, SDL_FRect& dst, SDL_FPoint& centre, double degrees,
                    int flip);

// Decodes a picture file named as the file layer names files, as every texture load does: a
// picture whose header declares a size the engine refuses is logged and not decoded. Null when
// the file is missing or unreadable; the caller frees the surface.
SDL_Surface* LoadImageSurface(const std::string& path);
