// The fixture of the tests that run entries, playlists and the manager on the recording
// engine: a private folder, the fake installed as the sound engine, XML made from text.
#pragma once

#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeSoundEngine.h"
#include "SoundTestSupport.h"

class FakeEngineFolders : public SoundFolders {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The calls recorded since the last ClearCalls.
  const std::vector<std::string>& Calls() const { return mRecord->calls; }
  void ClearCalls() { mRecord->calls.clear(); }
  // How many recorded calls begin with the text.
  int CountCalls(const std::string& prefix) const;
  // The root element of the text, parsed into a document the fixture keeps.
  const TiXmlElement* Xml(const std::string& text);

  std::shared_ptr<FakeSoundRecord> mRecord;
  FakeSoundEngine* mFake = nullptr;  // owned by the engine global
  std::vector<std::unique_ptr<TiXmlDocument>> mDocuments;
};

// Runs update(dt) until the seconds have passed, in steps of dt.
template <class F>
void RunFor(float seconds, F update, float dt = 0.1f) {
  int steps = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < steps; ++i) update(dt);
}
