// TSceneFrameSheet: the frame animation (a frame sheet cut into equal frames) as the scene
// object kinds hold it. It owns a TCadrImage, or a TTimeCadrImage for per-frame times, and
// passes the few operations the kinds use on to it. Kinds see only this header, so the frame
// animation's own types stay out of the object kinds' translation units.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TBaseBuffer;
class TCadrImage;
class TiXmlElement;

class TSceneFrameSheet {
 public:
  TSceneFrameSheet();
  ~TSceneFrameSheet();
  TSceneFrameSheet(const TSceneFrameSheet&) = delete;
  TSceneFrameSheet& operator=(const TSceneFrameSheet&) = delete;

  // Replaces the animation by a new one; a timed one reads "ctime" from the element.
  void Create(bool timed, const TiXmlElement* element);
  bool HasAnimation() const { return mAnim != nullptr; }
  // The animation itself, for a "cadr" effector bound to the object; null before Create.
  TCadrImage* GetCadrImage() const { return mAnim.get(); }

  void SetStayOnLast(bool stay);
  void SetSheetSize(int32_t width, int32_t height);
  // A name that leaves the data folder is logged and dropped (the sheet then shows nothing).
  void SetFileName(const std::string& name);
  const std::string& GetFileName() const;
  void SetFrames(int32_t count, int32_t frameWidth, int32_t frameHeight, float frameTime);
  int32_t GetFrameCount() const;

  // The inner image's top-left corner. A turned animation turns about the middle of the frame
  // on show while its corner stays here.
  void PlaceAt(int32_t x, int32_t y);
  float GetX() const;
  float GetY() const;
  void SetScale(float s);
  void SetAngle(float radians);
  void SetVisible(bool visible);
  bool HasTexture() const;

  // Loads the sheet's texture; masks: keep an alpha mask for hit tests.
  void Load(bool masks);
  void Unload();

  void Update(float seconds);
  void Draw(float alpha);
  // Plays from the start. A plain sheet without frames does not play; a timed one runs its
  // frame times whatever its frames.
  void Restart(int32_t loops);
  void Stop();
  bool IsPlaying() const;
  int32_t GetCurrentFrame() const;

  // Playing byte, frame time, frame, passes done, pass count (17 bytes); a timed animation
  // adds its frame counter, passes left, playing byte and time entry (13 bytes).
  void SaveState(TBaseBuffer& buffer) const;
  // False for a record cut short, or a playing timed one whose time entry cannot step on.
  bool LoadState(TBaseBuffer& buffer);

 private:
  // Gives the inner image the position that puts the frame's corner at (mX, mY).
  void ApplyPlace();

  std::unique_ptr<TCadrImage> mAnim;
  float mX = 0.0f;
  float mY = 0.0f;
};
