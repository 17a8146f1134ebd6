// Helpers for the object kind tests: a kind read from an inline "object" element, a listener
// that notes the lists an object hands on, stepping at the runner's fixed 1/60 s, and the
// sounds the scene layer plays.
#pragma once

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TObjectListener.h"
#include "scene/kinds/SceneKinds.h"

namespace kindtest {

const float kStep = 1.0f / 60.0f;

// Reads the first element of the text into a new object of the kind.
template <typename T>
std::unique_ptr<T> Load(const std::string& xml, const std::string& folder = std::string()) {
  TiXmlDocument doc;
  doc.Parse(xml.c_str());
  std::unique_ptr<T> object(new T());
  object->LoadFromXml(doc.RootElement(), folder);
  return object;
}

// Runs whole 1/60 s steps for the seconds.
inline void Step(TObject& object, float seconds) {
  int frames = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int i = 0; i < frames; ++i) object.Update(kStep);
}

inline std::vector<uint8_t> Saved(TObject& object) {
  TBufferBin buffer;
  object.SaveState(buffer);
  std::vector<uint8_t> bytes = buffer.Data();
  bytes.resize(static_cast<size_t>(buffer.SizeInBits() / 8));
  return bytes;
}

// Restores the object from the bytes; the object's answer.
inline bool Restore(TObject& object, const std::vector<uint8_t>& bytes) {
  TBufferBin buffer;
  for (uint8_t b : bytes) buffer.WriteByte(b);
  return object.RestoreState(buffer);
}

inline std::string Names(const TActionGroup& group) {
  std::string text;
  for (const TActionTarget& t : group) text += (text.empty() ? "" : ",") + t.mName;
  return text;
}

// A texture that only tells its size (nothing draws it): for kinds whose steps depend on
// the size of their pictures.
class SizedTexture : public TTexture {
 public:
  SizedTexture(uint32_t w, uint32_t h) : mW(w), mH(h) {}
  uint32_t GetWidth() const override { return mW; }
  uint32_t GetHeight() const override { return mH; }

 private:
  uint32_t mW, mH;
};

inline RefPtr<TTexture> MakeSizedTexture(uint32_t w, uint32_t h) {
  return RefPtr<TTexture>(new SizedTexture(w, h));
}

// Notes the lists an object hands to its space.
class NoteListener : public TObjectListener {
 public:
  std::vector<std::string> notes;
  void ActivateObjects(const TActionGroup& g) override { notes.push_back("activate " + Names(g)); }
  void UnlockObjects(const TActionGroup& g) override { notes.push_back("unlock " + Names(g)); }
  void LockObjects(const TActionGroup& g) override { notes.push_back("lock " + Names(g)); }
  void ShowObjects(const TActionGroup& g) override { notes.push_back("show " + Names(g)); }
  void HideObjects(const TActionGroup& g) override { notes.push_back("hide " + Names(g)); }
};

// Records every sound the scene layer plays while it lives.
class SoundRecorder {
 public:
  SoundRecorder() {
    SetSceneSoundHook([this](const std::string& kind, const std::string& name) {
      lines.push_back(kind + " " + name + " @" + std::to_string(frame));
    });
  }
  ~SoundRecorder() { SetSceneSoundHook(nullptr); }
  std::vector<std::string> lines;
  int frame = 0;
};

}  // namespace kindtest
