/*
 * Keeps each opened sound as a Stream in a map by handle, and records each call that reaches a
 * known stream as a line of text in the shared record. Finish, Find and HandleOf let the test end
 * and look up streams by their short name.
 */
#include "FakeSoundEngine.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {
std::string Format(const char* format, const std::string& name, float value) {
  char text[256];
  std::snprintf(text, sizeof(text), format, name.c_str(), value);
  return text;
}
}  // namespace

std::string FakeSoundEngine::NameOf(uint32_t handle) {
  auto it = mStreams.find(handle);
  return it == mStreams.end() ? "#" + std::to_string(handle) : it->second.name;
}

uint32_t FakeSoundEngine::Open(const std::string& path) {
  std::string name = path;
  if (name.compare(0, 7, "assets/") == 0) name = name.substr(7);
  // Example: "assets/sounds/tip.ogg" becomes "sounds/tip"; a name of just ".ogg" keeps its suffix.
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) name.resize(name.size() - 4);
  Record("open " + name);
  // The open is recorded even when refused, and refusal matches the full path, not the short name.
  if (std::find(mUnopenable.begin(), mUnopenable.end(), path) != mUnopenable.end()) return 0;
  // Handles start at 1 and only grow, so none is reused after Release.
  uint32_t handle = ++mNextHandle;
  mStreams[handle].name = name;
  return handle;
}

uint32_t FakeSoundEngine::Play(uint32_t handle, bool loop, float gain) {
  auto it = mStreams.find(handle);
  if (it == mStreams.end()) return 0;
  Stream& s = it->second;
  Record(Format(loop ? "play %s loop gain=%.2f" : "play %s gain=%.2f", s.name, gain));
  // Example: with sources 1 and 3 held, the new source is 2. A stream played again keeps its
  // number.
  if (s.source == 0) {
    std::set<uint32_t> used;
    for (auto& other : mStreams) used.insert(other.second.source);
    uint32_t source = 1;
    while (used.count(source)) ++source;
    s.source = source;
  }
  s.state = 1;
  s.gain = gain;
  s.loop = loop;
  ++s.plays;
  return s.source;
}

void FakeSoundEngine::Stop(uint32_t handle) {
  auto it = mStreams.find(handle);
  // A stream never played or already finished has no source, so nothing is recorded.
  if (it == mStreams.end() || it->second.source == 0) return;
  Record("stop " + it->second.name);
  it->second.state = 2;
  it->second.source = 0;
}

void FakeSoundEngine::Pause(uint32_t handle, bool pause) {
  auto it = mStreams.find(handle);
  if (it == mStreams.end()) return;
  Stream& s = it->second;
  // Only playing to paused and back are changes; any other call leaves no record.
  if (pause && s.state == 1) {
    Record("pause " + s.name);
    s.state = 3;
  } else if (!pause && s.state == 3) {
    Record("resume " + s.name);
    s.state = 1;
  }
}

bool FakeSoundEngine::IsPlaying(uint32_t handle) {
  auto it = mStreams.find(handle);
  return it != mStreams.end() && it->second.state == 1;
}

bool FakeSoundEngine::IsPaused(uint32_t handle) {
  auto it = mStreams.find(handle);
  return it != mStreams.end() && it->second.state == 3;
}

void FakeSoundEngine::SetGain(uint32_t handle, float gain) {
  auto it = mStreams.find(handle);
  if (it == mStreams.end() || it->second.source == 0) return;
  Record(Format("gain %s %.2f", it->second.name, gain));
  it->second.gain = gain;
}

void FakeSoundEngine::Release(uint32_t handle) {
  auto it = mStreams.find(handle);
  if (it == mStreams.end()) return;
  Record("release " + it->second.name);
  mStreams.erase(it);
}

bool FakeSoundEngine::UpdateStreams() {
  ++mRecord->passes;
  // The lock guards mStop against RequestStop on another thread; passes also counts the pass that
  // reports the stop.
  std::lock_guard<std::mutex> lock(mStopMutex);
  return !mStop;
}

void FakeSoundEngine::RequestStop() {
  std::lock_guard<std::mutex> lock(mStopMutex);
  mStop = true;
}

void FakeSoundEngine::Shutdown() {
  for (auto& entry : mStreams) Record("release " + entry.second.name);
  mStreams.clear();
  mRecord->shutDown = true;
}

void FakeSoundEngine::Finish(uint32_t handle) {
  auto it = mStreams.find(handle);
  if (it == mStreams.end()) return;
  // Like Stop, but with no record, as a sound that played out frees its source unasked.
  it->second.state = 2;
  it->second.source = 0;
}

FakeSoundEngine::Stream* FakeSoundEngine::Find(const std::string& name) {
  for (auto& entry : mStreams)
    if (entry.second.name == name) return &entry.second;
  return nullptr;
}

// Returns 0 when no open stream has the name. The first match is the lowest handle, the one opened
// earliest.
uint32_t FakeSoundEngine::HandleOf(const std::string& name) {
  for (auto& entry : mStreams)
    if (entry.second.name == name) return entry.first;
  return 0;
}
