/*
 * Reads an animation description from the "Main" section of an INI file into flags and per-frame
 * vectors. LoadFromIni finds Main and the section it names as the sprite. LoadSprite then fills
 * frames, delays, scales, angles and colours, sizing the per-frame lists from the frame count.
 * Restart puts the play state back at the start frame, and Assign copies the description and play
 * state from another object. OnChanged runs after each position change, each load and each Assign.
 */
#include "graphics/AnimObject2.h"

#include <algorithm>
#include <cstdlib>

#include "app/IniFile.h"
#include "app/NumberText.h"
#include "app/Random.h"
#include "app/TextUtils.h"

namespace {

std::vector<std::string> ListOf(const IniSection_t& section, const char* key) {
  std::string text;
  section.GetString(key, "", text);
  std::vector<std::string> parts;
  SplitString(text.c_str(), ',', parts);
  return parts;
}

// Parses the text as hexadecimal, and an absent key reads as "0". Values above 32 bits are clamped
// to 0xFFFFFFFF.
uint32_t HexOf(const IniSection_t& section, const char* key) {
  std::string text;
  section.GetString(key, "0", text);
  unsigned long long value = std::strtoull(text.c_str(), nullptr, 16);
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

// Sized to the frame count, or to the number of listed values when that is larger, and
// filled with the fill value; listed values then take their places, else every entry gets
// the single key's value.
template <class T, class Parse>
void ReadPerFrame(const IniSection_t& section, const char* listKey, const char* singleKey, T fill,
                  int32_t frames, Parse parse, T singleDefault, std::vector<T>& out) {
  std::vector<std::string> listed = ListOf(section, listKey);
  // With 4 frames and FrameDelays=10,20 the result is {10,20,0,0}; with no FrameDelays entries and
  // FrameDelay=30 it is {30,30,30,30}.
  size_t size = std::max(static_cast<size_t>(frames), listed.size());
  out.assign(size, fill);
  if (!listed.empty()) {
    for (size_t i = 0; i < listed.size(); ++i) out[i] = parse(listed[i]);
  } else {
    std::string single;
    section.GetString(singleKey, "", single);
    // Has decides, so a key that is present with an empty value is still parsed rather than
    // defaulted.
    T value = section.Has(singleKey) ? parse(single) : singleDefault;
    for (T& v : out) v = value;
  }
}

}  // namespace

// A new object counts as finished until Restart.
AnimObject2::AnimObject2() { mFinished = true; }

AnimObject2::~AnimObject2() = default;

void AnimObject2::Restart() {
  mElapsed = 0.0f;
  mCurrentFrame = mStartFrame;
  mPaused = false;
  mFinished = false;
}

void AnimObject2::SetPositionF(float x, float y) {
  mPosX = x;
  mPosY = y;
  OnChanged();
}

void AnimObject2::LoadFromIni(const std::string& path) {
  IniFile_t ini;
  ini.LoadFromFile(path, true);
  if (ini.GetSectionCount() < 1) return;
  const IniSection_t* main = ini.FindSection("Main");
  if (!main) return;
  std::string spriteName;
  main->GetString("Sprite", "", spriteName);
  // The sprite section is null when Sprite names no section.
  LoadSprite(*main, ini.FindSection(spriteName), path);
}

void AnimObject2::LoadSprite(const IniSection_t& main, const IniSection_t* sprite, const std::string& path) {
  (void)sprite;
  (void)path;
  mFrames.clear();
  mFrameDelays.clear();
  mPosX = main.GetFloat("X", 0.0f);
  mPosY = main.GetFloat("Y", 0.0f);
  // Looping stays on unless the key holds a value other than 1.
  mNeverEnding = main.GetInt("NeverEnding", 1) == 1;
  mStayOnLast = main.GetInt("StayOnLast", 0) == 1;
  for (const std::string& part : ListOf(main, "Frames")) mFrames.push_back(AtoiSaturated(part.c_str()));
  // The frame count is the number of listed frames, and every per-frame vector below is sized from
  // it.
  mFrameCount = static_cast<int32_t>(mFrames.size());

  auto toInt = [](const std::string& s) { return static_cast<int32_t>(AtoiSaturated(s.c_str())); };
  auto toFloat = [](const std::string& s) { return static_cast<float>(std::atof(s.c_str())); };
  ReadPerFrame<int32_t>(main, "FrameDelays", "FrameDelay", 0, mFrameCount, toInt, 0, mFrameDelays);
  ReadPerFrame<float>(main, "Scales", "Scale", 1.0f, mFrameCount, toFloat, 1.0f, mScales);

  // A random angle in [0, 6.28) radians, stored in mAngle rather than in the per-frame list.
  if (main.Has("RandomAngle")) mAngle = static_cast<float>(Rand() % 32767) / 32767.0f * 6.28f;

  if (main.Has("UseDeltaAngle")) {
    mDeltaAngle = main.GetInt("UseDeltaAngle", 1);
    mAngles.assign(static_cast<size_t>(mFrameCount), 0.0f);
    if (!mAngles.empty()) {
      mAngles[0] = main.GetFloat("Angle", 0.0f);
      // A delta of 0 has no direction: every frame keeps the first angle.
      float step = mDeltaAngle > 0 ? 360.0f / mFrameCount : (mDeltaAngle < 0 ? -360.0f / mFrameCount : 0.0f);
      for (size_t i = 1; i < mAngles.size(); ++i) {
        mAngles[i] = mAngles[i - 1] + step;
        if (mAngles[i] > 360.0f) mAngles[i] -= 360.0f;
      }
    }
  } else {
    ReadPerFrame<float>(main, "Angles", "Angle", 0.0f, mFrameCount, toFloat, 0.0f, mAngles);
  }
  // Both branches read degrees; they are converted to radians here.
  for (float& a : mAngles) a = a * 3.1415927f / 180.0f;

  mAdditive = main.GetInt("DrawAdditive", 0) == 1;
  // StartColor gives a three-entry cycle of start, end, start with its ColorDelay. Otherwise a
  // single Color fills every frame, and a Color of 0 leaves mColors as it was.
  if (main.Has("StartColor")) {
    mStartColor = HexOf(main, "StartColor");
    mEndColor = HexOf(main, "EndColor");
    mColors = {mStartColor, mEndColor, mStartColor};
    mColorDelay = main.GetInt("ColorDelay", 0);
  } else if (ListOf(main, "Colors").empty()) {
    uint32_t color = HexOf(main, "Color");
    if (color != 0) mColors.assign(static_cast<size_t>(mFrameCount), color);
  } else {
    mColors.assign(static_cast<size_t>(mFrameCount), 0u);
  }
  // Only stored here; Restart moves the current frame to it.
  mStartFrame = main.GetInt("StartFrame", 0);
  OnChanged();
}

void AnimObject2::Assign(const AnimObject2& other) {
  mFinished = other.mFinished;
  mPaused = other.mPaused;
  mPosX = other.mPosX;
  mPosY = other.mPosY;
  // Called once the position is copied, before the rest of the description arrives.
  OnChanged();
  mAdditive = other.mAdditive;
  mStartColor = other.mStartColor;
  mEndColor = other.mEndColor;
  mColorDelay = other.mColorDelay;
  mStartFrame = other.mStartFrame;
  mStayOnLast = other.mStayOnLast;
  mCurrentFrame = other.mCurrentFrame;
  mFrameCount = other.mFrameCount;
  mNeverEnding = other.mNeverEnding;
  mColors = other.mColors;
  mFrames = other.mFrames;
  mFrameDelays = other.mFrameDelays;
  mScales = other.mScales;
  mAngles = other.mAngles;
}
