/*
 * Loads, draws, saves and hit-tests the text object kinds and the two-image switcher they can
 * carry. The switcher's flag picks which of its two pictures `Current` returns, and `Apply` flips
 * it. A text object builds its label from the "text" box of its UI description and takes its own
 * position from that label. A switching text object adds a switcher and a preview image, loads and
 * frees their textures, and saves the switcher's two bytes after the common block.
 */
#include "scene/kinds/TTextObjects.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/TextUtils.h"
#include "app/Utf16.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

// An image child: "filename" under the folder, "x", "y".
void ReadSwitchImage(StaticImage& image, const TiXmlElement* element, const std::string& folder) {
  // A missing element leaves the image untouched. An empty "filename" clears the texture name
  // instead of pointing it at the bare folder.
  if (!element) return;
  std::string name = XmlGetAttribute(element, "filename", "");
  image.SetTextureName(name.empty() ? std::string() : folder + name);
  image.SetPosition(static_cast<float>(XmlGetInt(element, "x", 0)),
                    static_cast<float>(XmlGetInt(element, "y", 0)), false);
}

}  // namespace

// --- image switcher ---

void TImageSwitcher::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  if (!element) return;
  mSwitched = XmlGetBool(element, "flag", false);
  const TiXmlElement* first = element->FirstChildElement("image");
  ReadSwitchImage(mImages[0], first, folder);
  // The second picture is the next "image" sibling. With no first child, image 1 keeps its old
  // values; with only one child, the null sibling makes the read return at once.
  if (first) ReadSwitchImage(mImages[1], first->NextSiblingElement("image"), folder);
}

TIntPoint TImageSwitcher::GetCenter() {
  TIntPoint p;
  // The centre always comes from image 0, whichever picture is current. Integer division halves
  // the size, so a width of 41 adds 20.
  p.mX = TruncCoord(mImages[0].GetX()) + mImages[0].GetWidth() / 2;
  p.mY = TruncCoord(mImages[0].GetY()) + mImages[0].GetHeight() / 2;
  return p;
}

void TImageSwitcher::SaveState(TBaseBuffer& buffer) {
  buffer.WriteBool(mSwitched);
  buffer.WriteBool(mEnabled);
}

bool TImageSwitcher::RestoreState(TBaseBuffer& buffer) {
  bool switched = buffer.ReadBool();
  bool enabled = buffer.ReadBool();
  // Both bytes are read before either field changes, so a short buffer fails the restore and
  // leaves the switcher as it was.
  if (buffer.ReadPastEnd()) return false;
  mSwitched = switched;
  mEnabled = enabled;
  return true;
}

// --- text object ---

TTextObject::TTextObject() : mUIInfo(new TUIInfoHolder()) {}

TTextObject::~TTextObject() = default;

void TTextObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  if (!element) return;
  mUIInfo->Load(element);
  const TUIImageText* box = FindBoxAs<TUIImageText>(*mUIInfo, "text", "text object");
  mLabel.reset(new TSimpleTextImage());
  // The label is still created and initialised with a null box, so the object exists without a
  // text box.
  if (!box) SceneDebugLog("object %s: no \"text\" box, the label keeps its defaults", mName.c_str());
  mLabel->InitFromDescription(box);
  // A text that is no term key is the room file's own text, written in UTF-8.
  if (box && mLabel->mText == StringToWide(box->mText)) mLabel->mText = Utf8ToUtf16(box->mText);
  // The object takes the position the box gave its label.
  mX = static_cast<float>(mLabel->GetX());
  mY = static_cast<float>(mLabel->GetY());
}

void TTextObject::SetText(const std::string& text) {
  if (mLabel) mLabel->mText = Utf8ToUtf16(text);
}

void TTextObject::SetPosition(float x, float y, bool moveChildren) {
  TObject::SetPosition(x, y, moveChildren);
  // The label gets truncated whole coordinates, while the object keeps the float position.
  if (mLabel) mLabel->SetPosition(TruncCoord(x), TruncCoord(y));
}

void TTextObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  // The parent's alpha is ignored: the object and its label draw at full alpha.
  TObject::Draw(1.0f);
  if (mLabel && IsVisible()) mLabel->DrawContent();
}

// --- text info ---

void TTextInfoObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mText = XmlGetAttribute(element, "text", "");
}

// --- switching text info ---

void TTextInfoSwitchImageObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TTextInfoObject::LoadFromXml(element, folder);
  if (!element) return;
  mSwitcher.LoadFromXml(element->FirstChildElement("image_switcher"), folder);
  std::string preview = XmlGetAttribute(element, "preview", "");
  // The preview path is the folder, or "textures/" when the folder is empty, followed by the name.
  // An empty "preview" leaves no texture name.
  mPreview.SetTextureName(preview.empty() ? std::string()
                                          : (folder.empty() ? std::string("textures/") : folder) + preview);
  mPreview.SetPosition(static_cast<float>(XmlGetInt(element, "previewx", 0)),
                       static_cast<float>(XmlGetInt(element, "previewy", 0)), false);
}

void TTextInfoSwitchImageObject::LoadResources() {
  TObject::LoadResources();
  // Pictures without a texture name are skipped, so nothing loads from an empty path.
  for (StaticImage& image : mSwitcher.mImages)
    if (!image.GetTextureName().empty()) image.Load(image.GetTextureName());
  if (!mPreview.GetTextureName().empty()) mPreview.Load(mPreview.GetTextureName());
}

void TTextInfoSwitchImageObject::FreeResources() {
  mPreview.Unload();
  TObject::FreeResources();
  for (StaticImage& image : mSwitcher.mImages) image.Unload();
}

void TTextInfoSwitchImageObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  // Only the current picture is drawn, and only while the switcher is enabled. The preview is not
  // drawn here.
  if (IsVisible() && mSwitcher.IsEnabled()) mSwitcher.Current().Draw(1.0f);
}

bool TTextInfoSwitchImageObject::ContainsPoint(int32_t x, int32_t y) {
  // The switcher's pictures are placed in the room: the point is made local to the picture.
  return puzzle::ImageHit(mSwitcher.Current(), x, y);
}

void TTextInfoSwitchImageObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  mSwitcher.SaveState(buffer);
}

bool TTextInfoSwitchImageObject::RestoreState(TBaseBuffer& buffer) {
  // The order matches SaveState: common block first, then the switcher. A failed common restore
  // returns before the switcher reads anything.
  if (!TObject::RestoreState(buffer)) return false;
  return mSwitcher.RestoreState(buffer);
}
