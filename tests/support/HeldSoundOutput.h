// Holds OpenAL's output still while it lives: the device of the current context is paused
// (OpenAL Soft's ALC_SOFT_pause_device), so its mixer stops and no source moves on from where it
// is. A sound started meanwhile plays, and stays playing, until it is stopped or the hold is let
// go; the engine's refill pass finds nothing played. A question about a sound then has one
// answer however slowly the machine runs: a 0.1 s clip has not ended while a step takes 0.5 s.
//
// Header only: it needs OpenAL, which only the programs that play sounds link. The hold must end
// before the engine that opened the device shuts down.
#pragma once

#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

class HeldSoundOutput {
 public:
  HeldSoundOutput() {
    ALCcontext* context = alcGetCurrentContext();
    mDevice = context ? alcGetContextsDevice(context) : nullptr;
    if (mDevice && alcIsExtensionPresent(mDevice, "ALC_SOFT_pause_device")) {
      mPause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(mDevice, "alcDevicePauseSOFT"));
      mResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(mDevice, "alcDeviceResumeSOFT"));
    }
    if (!mPause || !mResume) {
      ADD_FAILURE() << "no OpenAL output to hold (no current context, or no ALC_SOFT_pause_device)";
      mDevice = nullptr;
      return;
    }
    mPause(mDevice);
  }
  ~HeldSoundOutput() {
    if (mDevice) mResume(mDevice);
  }
  // Whether the output is held (a failure has been added where it is not).
  bool IsHeld() const { return mDevice != nullptr; }
  HeldSoundOutput(const HeldSoundOutput&) = delete;
  HeldSoundOutput& operator=(const HeldSoundOutput&) = delete;

 private:
  ALCdevice* mDevice = nullptr;
  LPALCDEVICEPAUSESOFT mPause = nullptr;
  LPALCDEVICERESUMESOFT mResume = nullptr;
};
