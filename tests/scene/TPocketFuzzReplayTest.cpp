// Loads room descriptions with pockets and items lists, and damaged copies of them, through the
// pocket and list readers; opens, saves, restores and closes every pocket. Every run must end
// without a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "scene/ItemsList.h"
#include "scene/SceneServices.h"
#include "scene/TPocket.h"
#include "support/FuzzVariants.h"
#include "support/GraphicsTest.h"

namespace {
void RunPockets(const std::string& bytes) {
  TiXmlDocument document;
  document.Parse(bytes.c_str());
  const TiXmlElement* root = document.RootElement();
  if (!root) return;
  // Sounds are asked for, not played: no sound engine starts.
  SetSceneSoundHook([](const std::string&, const std::string&) {});
  TRoom room;
  room.LoadRoot(root);
  if (room.mPockets.empty()) LoadPockets(room, root->FirstChildElement("pockets"));
  std::vector<ItemsList*> lists;
  LoadItemsLists(root->FirstChildElement("lists"), lists, nullptr);
  room.LoadObjectsResources(0);
  room.Show();
  for (TPocket* pocket : std::vector<TPocket*>(room.mPockets)) {
    OpenPocket(room, pocket, 10, 10);
    for (TPocket* inner : std::vector<TPocket*>(pocket->mPockets)) OpenPocket(*pocket, inner, 0, 0);
    for (int i = 0; i < 4; ++i) {
      room.Update(0.125f);
      if (room.mOpenPocket) room.mOpenPocket->Update(0.125f);
      if (room.mOpenPocket) room.mOpenPocket->DrawBackLayer();
    }
    TBufferBin state;
    SavePocketsState(room, state);
    LoadPocketsState(room, state);
    ClosePocket(room, true);
    if (room.mOpenPocket) room.mOpenPocket->Update(1.0f);
  }
  for (ItemsList* list : lists) {
    list->IsComplete();
    delete list;
  }
  DeletePockets(room);
  SetSceneSoundHook(nullptr);
}

class TPocketFuzzReplay : public GraphicsTest {};
}  // namespace

TEST_F(TPocketFuzzReplay, PocketsAndListsSurviveDamagedDescriptions) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::string sample = ReadFileBytes(std::string(source) + "/tests/fuzz/corpus/room/pockets_lists.xml");
  ASSERT_FALSE(sample.empty());
  RunPockets(sample);
  for (const std::string& bytes : FuzzVariants(sample, 24, 2026)) RunPockets(bytes);
  // Absurd values the reader must survive.
  RunPockets(R"(<r><Common name="a"/><pockets><pocket name="p" x="2147483647" w="2147483647" appeartime="1e38"
      disappeartime="-5" startx="nan" frame="../../x"><object id="o" x="-3e38" w="3e38" h="1"/>
      <pocket/><pocket name="p"/></pocket></pockets><lists><list rows="-2147483648" cols="2"/></lists></r>)");
}
