// StaticImage: the drawable that shows one texture. It loads the texture by name through the
// texture cache, keeps the render parameters it draws with (rebuilt from the drawable's fields
// before every draw), places itself in design coordinates (adding the global draw offset), and
// answers pixel-exact hit tests from the texture's alpha mask.
//
// AlphaStaticImage adds an alpha fade with a start delay and an optional back-and-forth mode.
//
// The rotation centre of the render parameters is given in texture pixels (for an image with a
// source rectangle, in the coordinates of the whole texture, not of the rectangle).
#pragma once

#include <string>

#include "common/RefPtr.h"
#include "graphics/DrawObject.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "app/TValueAnimator.h"

class StaticImage : public DrawObject {
 public:
  StaticImage() = default;
  StaticImage(const StaticImage&) = default;  // shares the texture
  StaticImage& operator=(const StaticImage&) = default;
  ~StaticImage() override;

  void Draw(float parentAlpha) override;
  void SetPosition(float x, float y, bool posIsCenter) override;
  float GetX() override;
  float GetY() override;
  void SetScaleXY(float sx, float sy) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;

  // The common entry for loading an image: a colour and alpha pair (name.jpg with the alpha
  // from the red channel of name.png) when both exist, else the single image (".png", then
  // ".jpg"). An empty name leaves the image without a texture.
  void Load(const std::string& name);
  // A paletted picture, keeping its palette and pixel indices.
  void LoadMasked(const std::string& name);
  // Releases the texture; the texture name stays.
  void Unload();
  RefPtr<TTexture> GetTexture() const { return mTexture; }
  // Shares the other image's texture (the texture name is not copied).
  void ShareTexture(const StaticImage& other) { mTexture = other.mTexture; }
  void SetTexture(const RefPtr<TTexture>& texture) { mTexture = texture; }
  const std::string& GetTextureName() const { return mTextureName; }
  void SetTextureName(const std::string& name) { mTextureName = name; }

  // Rebuilds the render parameters' transform, centre and angle from the drawable's fields.
  void UpdateTransform();
  // Whether the texture's mask byte at the texture pixel (x, y) is at least the threshold.
  bool IsOpaqueAt(int x, int y, int threshold);
  // The pixel test of the scene objects: a pixel counts when its alpha is at least 63. Without
  // an explicit centre the point is image-local (scaled); with one it is a design point, turned
  // back about the image's position.
  bool HitTest(int x, int y);

  // Gives the render parameters an explicit rotation centre in texture pixels.
  void SetRotationCentre(float cx, float cy);
  // Draws only this part of the texture (texture pixels); its size becomes the image's size.
  void SetSourceRect(float x, float y, float w, float h);
  void ClearSourceRect() { mRenderParams.mFlags &= ~static_cast<uint32_t>(kRenderSourceRect); }

  bool mPosIsCenter = false;
  std::string mTextureName;
  RefPtr<TTexture> mTexture;
  TRenderParams mRenderParams;
  bool mExplicitCentre = false;
};

class AlphaStaticImageListener {
 public:
  virtual ~AlphaStaticImageListener() = default;
  virtual void OnDelayDone() {}
  // Asked at each end of a back-and-forth fade; true stops the movement.
  virtual bool OnFadeTurn(float alpha) {
    (void)alpha;
    return false;
  }
};

class AlphaStaticImage : public StaticImage {
 public:
  AlphaStaticImage() = default;
  ~AlphaStaticImage() override;

  bool Update(float seconds) override;
  // The fade's finished flag; an owner that removes finished drawables removes a faded image.
  bool IsFinished() override { return IsFadeDone(); }
  bool IsFadeDone() const { return mFade.IsFinished(); }

  // Jumps to alpha a and stops any back-and-forth movement.
  void SetAlpha(float a);
  // Fades from -> to over |seconds|; the back-and-forth setting stays.
  void FadeAlpha(float from, float to, float seconds);

  AlphaStaticImageListener* mListener = nullptr;  // not owned
  float mStartDelay = 0.0f;
  TValueAnimator mFade;
  int32_t mBackAndForth = 0;  // 1: at each end the fade turns back
};
