// Text kinds and the two-image switcher:
//   "text_obj" TTextObject (kind 68): a text label laid out by the "text" box of a UI
//     description held in its own element (its "style"/"object" children); the box places the
//     object. SetText shows a UTF-8 text in place of the description's text.
//   "textinfo" TTextInfoObject (49): carries an information text ("text").
//   "textinfoswitch" TTextInfoSwitchImageObject (50): adds an image switcher (child
//     "image_switcher": "flag", two "image" children with "filename", "x", "y"), drawn over the
//     object and hit on its opaque points, and a preview image ("preview", "previewx/y").
// A switching object saves two bytes after the common block: switched, enabled.
#pragma once

#include <memory>
#include <string>

#include "graphics/StaticImage.h"
#include "scene/TObject.h"

class TSimpleTextImage;
class TUIInfoHolder;

class TSaveable {
 public:
  virtual ~TSaveable() = default;
  virtual bool RestoreState(TBaseBuffer& buffer) {
    (void)buffer;
    return true;
  }
  virtual void SaveState(TBaseBuffer& buffer) { (void)buffer; }
};

struct TIntPoint {
  int32_t mX = 0;
  int32_t mY = 0;
};

class TMinigameTool : public TSaveable {
 public:
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool IsEnabled() = 0;
  virtual TIntPoint GetCenter() = 0;
  virtual void LoadFromXml(const TiXmlElement* element, const std::string& folder) = 0;
  virtual bool Apply() = 0;
};

class TImageSwitcher : public TMinigameTool {
 public:
  bool RestoreState(TBaseBuffer& buffer) override;
  void SaveState(TBaseBuffer& buffer) override;
  void SetEnabled(bool enabled) override { mEnabled = enabled; }
  bool IsEnabled() override { return mEnabled; }
  TIntPoint GetCenter() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool Apply() override {
    mSwitched = !mSwitched;
    return true;
  }
  StaticImage& Current() { return mImages[mSwitched ? 1 : 0]; }

  StaticImage mImages[2];
  bool mSwitched = false;
  bool mEnabled = true;
};

class TTextObject : public TObject {
 public:
  TTextObject();
  ~TTextObject() override;

  void Draw(float parentAlpha) override;
  void SetPosition(float x, float y, bool moveChildren) override;
  int32_t GetType() override { return 68; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  // Shows the UTF-8 text instead of the description's.
  void SetText(const std::string& text);
  TSimpleTextImage* GetLabel() const { return mLabel.get(); }

  std::unique_ptr<TSimpleTextImage> mLabel;
  std::unique_ptr<TUIInfoHolder> mUIInfo;
};

class TTextInfoObject : public TObject {
 public:
  int32_t GetType() override { return 49; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  std::string mText;
};

class TTextInfoSwitchImageObject : public TTextInfoObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 50; }
  void LoadResources() override;
  void FreeResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  StaticImage mPreview;
  TImageSwitcher mSwitcher;
};
