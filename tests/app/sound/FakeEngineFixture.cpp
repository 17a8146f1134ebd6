/*
 * Sets up each test with the recording engine installed, and tears down the manager first, then
 * the engine, then the parsed documents.
 */
#include "FakeEngineFixture.h"

#include "app/sound/TSoundManager.h"

void FakeEngineFolders::SetUp() {
  SoundFolders::SetUp();
  mRecord = std::make_shared<FakeSoundRecord>();
  mFake = new FakeSoundEngine(mRecord);
  SetSoundEngine(mFake);
}

void FakeEngineFolders::TearDown() {
  DeleteSoundManager();
  DeleteSoundEngine();
  // The engine global has deleted the fake, so the pointer would dangle.
  mFake = nullptr;
  mDocuments.clear();
  SoundFolders::TearDown();
}

int FakeEngineFolders::CountCalls(const std::string& prefix) const {
  int count = 0;
  for (const std::string& call : mRecord->calls)
    if (call.compare(0, prefix.size(), prefix) == 0) ++count;
  return count;
}

const TiXmlElement* FakeEngineFolders::Xml(const std::string& text) {
  mDocuments.emplace_back(new TiXmlDocument());
  mDocuments.back()->Parse(text.c_str());
  const TiXmlElement* root = mDocuments.back()->RootElement();
  // A parse failure marks the test failed but still returns, giving null.
  EXPECT_NE(nullptr, root) << text;
  return root;
}
