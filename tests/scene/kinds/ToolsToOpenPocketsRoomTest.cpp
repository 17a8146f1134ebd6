// A room that learns the tools to open its pockets after every unlock and lock
// ("settoolstoopenpocketauto"): what each object learns after any run of unlocks, locks, locked
// states changed in between and moved children is what collecting the whole room afresh gives,
// and many unlocks in one frame cost what they change, not the room's size each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "scene/TRoomActions.h"
#include "support/MemoryLimit.h"

namespace {

// Every object of the room and of its pockets, children too, by name.
std::map<std::string, TObject*> AllObjects(TRoom& room) {
  std::map<std::string, TObject*> all;
  std::vector<TRoom*> spaces{&room};
  while (!spaces.empty()) {
    TRoom* space = spaces.back();
    spaces.pop_back();
    spaces.insert(spaces.end(), space->mPockets.begin(), space->mPockets.end());
    std::vector<TObject*> pending(space->GetObjects().begin(), space->GetObjects().end());
    while (!pending.empty()) {
      TObject* object = pending.back();
      pending.pop_back();
      all[object->GetName()] = object;
      pending.insert(pending.end(), object->mChildren.begin(), object->mChildren.end());
    }
  }
  return all;
}

using TLearnt = std::map<std::string, std::vector<std::string>>;

TLearnt Learnt(TRoom& room) {
  TLearnt learnt;
  for (const auto& [name, object] : AllObjects(room)) learnt[name] = object->mToolToOpenPocket;
  return learnt;
}

// What a collection of the whole room afresh gives, the room's own record of its last
// collection and every object's list kept aside meanwhile and put back after: the room goes on
// from what it learnt itself.
TLearnt Afresh(TRoom& room) {
  std::unique_ptr<TToolsToOpenPockets> kept = std::move(room.mToolsToOpen);
  std::vector<std::pair<TObject*, TSharedNames>> lists;
  for (const auto& named : AllObjects(room))
    lists.emplace_back(named.second, named.second->mToolToOpenPocket);
  room.CollectToolsToOpenPockets();
  TLearnt learnt = Learnt(room);
  room.mToolsToOpen = std::move(kept);
  for (auto& [object, list] : lists) object->mToolToOpenPocket = std::move(list);
  return learnt;
}

TActionGroup Targets(const std::string& name) { return {TActionTarget{"", "", name}}; }

// The room links "box" from two objects and "inner" (inside "box") from the room, from "box"
// and from "inner" itself; "side" is linked from nothing, so its object keeps the list its
// description gives. Locked objects hide their tools and their children's.
const char kHall[] = R"(<room><Common name="hall" StopPrevMusic="0" settoolstoopenpocketauto="1"/><Objects>
  <object id="chest" pocket="box"/><object id="crate" pocket="box"/><object id="safe" pocket="inner"/>
  <object id="plain" tooltoopenpocket="gone"/><object id="r1" tool="rt" locked="1"/></Objects>
  <pockets>
    <pocket name="box">
      <object id="b1" tool="k1,k2"><object id="b1c" tool="k3" locked="1"><object id="b1cc" tool="k4"/></object></object>
      <object id="b2" tool="k5" locked="1"/>
      <object id="drawer" pocket="inner" tool="k6"/>
      <pocket name="inner"><object id="i1" tool="m1"/>
        <object id="i2" tool="m2" locked="1"><object id="i2c" tool="m3"/></object>
        <object id="self" pocket="inner"/></pocket></pocket>
    <pocket name="side"><object id="s1" tool="z1"/><object id="s2" pocket="box" tooltoopenpocket="x"/></pocket>
  </pockets></room>)";

}  // namespace

class ToolsToOpenPocketsRoomTest : public RoomTest {
 protected:
  TRoom* Room() { return mRunner->GetRoom(); }
};

TEST_F(ToolsToOpenPocketsRoomTest, EachUnlockAndLockGivesWhatTheWholeRoomCollectedAfreshGives) {
  ASSERT_EQ(Load(kHall), 0);
  TRoom& room = *Room();
  using V = std::vector<std::string>;
  // What a room author gets at the start and after a few unlocks and locks.
  enum Change { kNone, kUnlock, kLock, kMove, kSelfLock };
  struct Step {
    const char* change;
    Change what;
    const char* name;
    V chest, safe;
    // kMove: the object whose last child it becomes; kSelfLock: the object then unlocked through
    // the room.
    const char* to;
  };
  const Step steps[] = {
      {"loaded", kNone, "", {"k1", "k2", "k6"}, {"m1"}, ""},
      {"a child unlocked", kUnlock, "b1c", {"k1", "k2", "k3", "k4", "k6"}, {"m1"}, ""},
      {"its parent locked", kLock, "b1", {"k6"}, {"m1"}, ""},
      {"a grandchild locked under it", kLock, "b1cc", {"k6"}, {"m1"}, ""},
      {"the parent unlocked again", kUnlock, "b1", {"k1", "k2", "k3", "k6"}, {"m1"}, ""},
      {"an inner pocket's object unlocked", kUnlock, "i2", {"k1", "k2", "k3", "k6"}, {"m1", "m2", "m3"}, ""},
      {"an object of the room locked", kLock, "chest", {"k1", "k2", "k3", "k6"}, {"m1", "m2", "m3"}, ""},
      {"a pocket's only tools locked", kLock, "drawer", {"k1", "k2", "k3"}, {"m1", "m2", "m3"}, ""},
      {"a child moved out of the pocket", kMove, "b1c", {"k1", "k2"}, {"m1", "m2", "m3"}, "plain"},
      {"the child moved into the inner pocket", kMove, "b1c", {"k1", "k2"}, {"m1", "k3", "m2", "m3"}, "i1"},
      {"its own child unlocked there", kUnlock, "b1cc", {"k1", "k2"}, {"m1", "k3", "k4", "m2", "m3"}, ""},
      {"an object locked on its own, then another unlocked",
       kSelfLock,
       "i2",
       {"k1", "k2"},
       {"m1", "k3", "k4"},
       "r1"},
  };
  auto parentOf = [&](TObject* child) -> TObject* {
    for (const auto& named : AllObjects(room)) {
      const std::vector<TObject*>& children = named.second->mChildren;
      if (std::find(children.begin(), children.end(), child) != children.end()) return named.second;
    }
    return nullptr;
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.change);
    if (step.what == kUnlock) room.UnlockObjects(Targets(step.name));
    if (step.what == kLock) room.LockObjects(Targets(step.name));
    if (step.what == kSelfLock) {
      AllObjects(room)[step.name]->Lock();
      room.UnlockObjects(Targets(step.to));
    }
    if (step.what == kMove) {
      TObject* moved = AllObjects(room)[step.name];
      ASSERT_TRUE(moved && parentOf(moved));
      parentOf(moved)->RemoveChild(moved);
      AllObjects(room)[step.to]->AddChild(moved);
      // Learnt again at the next unlock, of anything.
      room.UnlockObjects(Targets("plain"));
    }
    TLearnt learnt = Learnt(room);
    EXPECT_EQ(learnt["chest"], step.chest);
    EXPECT_EQ(learnt["crate"], step.chest);
    EXPECT_EQ(learnt["safe"], step.safe);
    EXPECT_EQ(learnt["drawer"], step.safe);
    EXPECT_EQ(learnt["self"], step.safe);
    EXPECT_EQ(learnt["plain"], V{});
    EXPECT_EQ(learnt["s2"], V{"x"});
    EXPECT_EQ(learnt, Afresh(room));
  }

  // Any run of unlocks and locks through the room, locked states changed without a collection
  // (as objects lock themselves), and children moved between objects: after each collection
  // every object holds what a collection afresh gives.
  std::mt19937 random(85);
  std::vector<std::string> names;
  for (const auto& named : AllObjects(room)) names.push_back(named.first);
  int collections = 0;
  for (int turn = 0; turn < 1000; ++turn) {
    std::map<std::string, TObject*> all = AllObjects(room);
    const std::string& name = names[random() % names.size()];
    TObject* object = all[name];
    ASSERT_NE(object, nullptr) << name;
    const unsigned what = random() % 10;
    if (what < 3) {
      room.UnlockObjects(Targets(name));
    } else if (what < 5) {
      room.LockObjects(Targets(name));
    } else if (what < 7) {
      // A locked state changed on its own: the room hears nothing until its next collection.
      if (object->IsLocked()) {
        object->Unlock();
      } else {
        object->Lock();
      }
      continue;
    } else {
      // A child moved to the end of another object's children, anywhere in the room.
      TObject* parent = parentOf(object);
      if (!parent) continue;
      TObject* to = all[names[random() % names.size()]];
      if (to == object || to == parent || object->ContainsChild(to)) continue;
      parent->RemoveChild(object);
      to->AddChild(object);
      room.UnlockObjects(Targets("plain"));
    }
    ++collections;
    SCOPED_TRACE("turn " + std::to_string(turn) + ": " + name);
    // Each read on its own, what the room learnt first: a collection afresh rewrites the lists.
    const TLearnt learnt = Learnt(room);
    const TLearnt afresh = Afresh(room);
    ASSERT_EQ(learnt, afresh);
  }
  EXPECT_GT(collections, 300);
}

TEST_F(ToolsToOpenPocketsRoomTest, ManyUnlocksInOneFrameCostWhatTheyChange) {
  // Timers fire in the first frame, each unlocking a door of the room; its pocket's tools are
  // learnt again after each. That frame costs about what it costs in the same room without the
  // key (collecting the whole room at each unlock costs the timers times the room: thirty times
  // the frame without it at 6,000 timers, twice that and more at each doubling). The rooms are loaded
  // before the frame is timed: loading costs the room once, which would hide the difference.
  const int timers = 6000;
  auto hall = [&](bool key) {
    std::string xml = std::string(R"(<room><Common name="hall" StopPrevMusic="0")") +
                      (key ? R"( settoolstoopenpocketauto="1")" : "") + "/><Objects>";
    xml += R"(<object id="chest" pocket="box"/>)";
    for (int i = 0; i < timers; ++i) {
      const std::string n = std::to_string(i);
      xml += "<object type=\"timer\" id=\"t" + n + "\" time=\"0\" active=\"1\" uac=\"d" + n + "\"/>";
      xml += "<object id=\"d" + n + "\" locked=\"1\"/>";
    }
    return xml +
           R"(</Objects><pockets><pocket name="box"><object id="key" tool="k"/></pocket></pockets></room>)";
  };
  const std::string keyed = hall(true), plain = hall(false);
  double cost[2] = {0, 0};
  bool good = true;
  // Each room twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const bool key = round % 2 == 0;
    mRunner = std::make_unique<TRoomRunner>();
    good = good && Load(key ? keyed : plain) == 0;
    const double start = memorylimit::ThreadCpuSeconds();
    good = good && Run("wait 0.05") == 0;
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[key ? 1 : 0];
    least = round < 2 ? spent : std::min(least, spent);
    TObject* door = Room()->FindObject("d" + std::to_string(timers - 1));
    good = good && door && !door->IsLocked();
    good =
        good && Room()->FindObject("chest")->mToolToOpenPocket == std::vector<std::string>(key ? 1 : 0, "k");
  }
  EXPECT_TRUE(good);
  // Four times: far above what a busy machine adds to either side, far below the collections.
  EXPECT_LT(cost[1], cost[0] * 4) << "with the key " << cost[1] << " s, without " << cost[0] << " s";
}
