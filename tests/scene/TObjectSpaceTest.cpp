// What objects take from the space that owns them: the owner offset, the save key, sounds
// through the outermost space, and the room part of the item executers.
#include "scene/TObjectSpace.h"

#include <gtest/gtest.h>

#include "scene/TExecuter.h"
#include "scene/TGameSpace.h"
#include "scene/THiddenObject.h"
#include "TObjectTestSupport.h"

using scenetest::At;
using scenetest::LoadObject;

namespace {

TEST(TObjectSpaceTest, OwnerOffsetSaveKeyAndRootSpace) {
  TGameSpace room, pocket;
  room.mName = "hall";
  pocket.mName = "box";
  pocket.SetParentSpace(&room);
  // The view offset counts; the space's drawn position (its show effector's) does not.
  pocket.mMoveX.SetValue(100);
  pocket.mMoveY.SetValue(50);
  pocket.mX = 400;
  pocket.mY = 300;

  auto o = LoadObject("<object id='lid' x='10' y='20' w='40' h='20' drawtype='1'/>");
  o->SetOwnerSpace(&pocket);
  EXPECT_EQ(o->GetX(), 90.0f);  // 10 - 20 + 100
  EXPECT_EQ(o->GetY(), 60.0f);  // 20 - 10 + 50
  EXPECT_EQ(o->GetSaveKey(), "hall.box.lid");
  EXPECT_EQ(o->GetRootSpace(), &room);
  o->mSkipOwnerOffset = true;
  EXPECT_EQ(o->GetX(), -10.0f);
  EXPECT_EQ(ObjectSpaceAsExecuterRoom(&room), nullptr);

  // A space that names itself as its parent ends the walk.
  TGameSpace loop;
  loop.SetParentSpace(&loop);
  o->SetOwnerSpace(&loop);
  EXPECT_EQ(o->GetRootSpace(), &loop);
}

// The outermost space is kept between questions; each link made or undone, anywhere in the
// chain, gives the new answer to every object below it.
TEST(TObjectSpaceTest, TheRootSpaceFollowsEveryLinkOfTheChain) {
  TGameSpace room, house, middle, box, other;
  middle.SetParentSpace(&room);
  box.SetParentSpace(&middle);
  auto o = LoadObject("<object id='lid'/>");
  auto p = LoadObject("<object id='cap'/>");
  o->SetOwnerSpace(&box);
  p->SetOwnerSpace(&middle);
  struct Link {
    TGameSpace* space;
    TGameSpace* parent;
    TGameSpace* rootOfLid;
    TGameSpace* rootOfCap;
  };
  const Link links[] = {
      {nullptr, nullptr, &room, &room},  // as made
      {&room, &house, &house, &house},   // the top gets a parent
      {&middle, &other, &other, &other}, // a link in the middle moves
      {&box, nullptr, &box, &other},     // the bottom is cut off
      {&box, &box, &box, &other},        // a space that is its own parent
      {&box, &room, &house, &other},     // and joins the first chain again
      {&room, nullptr, &room, &other},
  };
  for (const Link& link : links) {
    if (link.space) link.space->SetParentSpace(link.parent);
    EXPECT_EQ(o->GetRootSpace(), link.rootOfLid);
    EXPECT_EQ(p->GetRootSpace(), link.rootOfCap);
    EXPECT_EQ(box.OutermostSpace(), link.rootOfLid);
  }
}

TEST(TObjectSpaceTest, SoundsGoThroughTheOutermostSpace) {
  scenetest::SceneRecorder rec;
  TGameSpace room;
  auto o = LoadObject(
      "<object id='o' x='0' y='0' w='9' h='9' cob='1' tool='key' sound='click' sounda='hum' "
      "soundmouseenter='in' soundmouseleave='out'/>");
  o->SetOwnerSpace(&room);
  scenetest::RecordingListener l;
  o->SetListener(&l);
  o->OnClick(At(1, 1));  // a plain click on an object that wants a tool
  bool handled = false;
  o->OnMouseMove(At(1, 1), handled);
  handled = false;
  o->OnMouseMove(At(50, 1), handled);
  o->ActivateDefault();
  o->DeactivateDefault();
  EXPECT_EQ(rec.sounds, (std::vector<std::string>{"sound need_tool", "sound in", "sound out", "sound hum",
                                                  "stopsound hum"}));

  // The need-tool sound stops once the tool limit is reached.
  rec.sounds.clear();
  o->ExhaustClicks();
  o->OnClick(At(1, 1));
  EXPECT_TRUE(rec.sounds.empty());

  // A hidden object's flash plays its step sounds in order.
  auto h = LoadObject<THiddenObject>("<object animtype='flash' soundasteps='a,b'/>");
  h->SetOwnerSpace(&room);
  h->ActivateDefault();
  EXPECT_EQ(rec.sounds, (std::vector<std::string>{"sound a", "sound b"}));
}

}  // namespace
