// A room's lookups by name, through the room runner: each name finds the first object, child or
// pocket of the room's search order, inside the asking space only, and the answers follow every
// change of the trees and the pockets (loading, moving, removing, raising, clearing).
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"
#include "support/MemoryLimit.h"

namespace {
// Each object carries its own tag in "cursor": the answers are told by it ("-" for none).
std::string Tag(const TObject* object) { return object ? object->mCursorName : "-"; }
std::string Tag(const TPocket* pocket) { return pocket ? pocket->mRules : "-"; }

class RoomNamesTest : public RoomTest {
 protected:
  TRoom* Room() { return mRunner->GetRoom(); }
  void Restart() {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
  }
};

// Objects named "a" to "k" more than once: a top object's children come before the next top
// object, a child's own children before its next sibling, the objects of an animation file
// loaded under an earlier object before the objects after it, the room's objects before its
// pockets', and a pocket's inner pockets before the next pocket. Pockets carry their tag in
// "rules".
const char kHall[] = R"(<room><Common name="hall" animfiles="anim.xml"/><Objects>
  <object id="a" cursor="a1"><object id="b" cursor="b1"><object id="c" cursor="c1"/></object>
    <object id="c" cursor="c2"/></object>
  <object id="holder" type="animfile" cursor="holder"/>
  <object id="b" cursor="b2"/><object id="c" cursor="c3"/>
  <object id="d" cursor="d1"><object id="e" cursor="e1"/></object></Objects>
  <pockets>
    <pocket name="p1" rules="p1 first"><object id="d" cursor="d2"/>
      <object id="f" cursor="f1"><object id="g" cursor="g1"/></object>
      <pocket name="p11" rules="p11 in p1"><object id="g" cursor="g2"/><object id="h" cursor="h1"/></pocket></pocket>
    <pocket name="p2" rules="p2"><object id="h" cursor="h2"/><object id="f" cursor="f2"/><object id="i" cursor="i1"/>
      <pocket name="p11" rules="p11 in p2"><object id="j" cursor="j1"/></pocket></pocket>
    <pocket name="p1" rules="p1 second"><object id="k" cursor="k1"/></pocket>
  </pockets></room>)";
}  // namespace

TEST_F(RoomNamesTest, EachNameFindsTheFirstOfTheSearchOrderInsideTheAskingSpace) {
  WriteText("assets/anim.xml", R"(<anim><object id="e" cursor="e2"/><object id="z" cursor="z1"/></anim>)");
  ASSERT_EQ(Load(kHall), 0);
  TRoom* room = Room();
  ASSERT_EQ(room->mPockets.size(), 3u);
  TPocket* p1 = room->mPockets[0];
  TPocket* p2 = room->mPockets[1];
  ASSERT_EQ(p1->mPockets.size(), 1u);
  ASSERT_EQ(p2->mPockets.size(), 1u);
  TPocket* p11 = p1->mPockets[0];
  struct Row {
    const char* space;
    const char* name;
    const char* found;
  };
  const Row objects[] = {
      {"room", "a", "a1"}, {"room", "b", "b1"},      {"room", "c", "c1"},     {"room", "e", "e2"},
      {"room", "d", "d1"}, {"room", "z", "z1"},      {"room", "f", "f1"},     {"room", "g", "g1"},
      {"room", "h", "h1"}, {"room", "i", "i1"},      {"room", "j", "j1"},     {"room", "k", "k1"},
      {"room", "x", "-"},  {"room", "", "-"},        {"p1", "d", "d2"},       {"p1", "g", "g1"},
      {"p1", "h", "h1"},   {"p1", "a", "-"},         {"p1", "i", "-"},        {"p1", "k", "-"},
      {"p11", "g", "g2"},  {"p11", "h", "h1"},       {"p11", "d", "-"},       {"p11", "f", "-"},
      {"p2", "h", "h2"},   {"p2", "f", "f2"},        {"p2", "j", "j1"},       {"p2", "g", "-"},
      {"p2", "d", "-"},    {"second p1", "k", "k1"}, {"second p1", "d", "-"},
  };
  auto space = [&](const std::string& name) -> TRoom* {
    if (name == "room") return room;
    if (name == "p1") return p1;
    if (name == "p11") return p11;
    if (name == "p2") return p2;
    return room->mPockets[2];
  };
  for (const Row& row : objects) {
    SCOPED_TRACE(std::string(row.space) + " finds " + row.name);
    EXPECT_EQ(Tag(space(row.space)->FindObject(row.name)), row.found);
  }
  // An object's children: the first of its tree below it, depth first; never itself.
  const Row children[] = {{"a1", "c", "c1"}, {"a1", "b", "b1"},     {"a1", "a", "-"},      {"b1", "c", "c1"},
                          {"c2", "c", "-"},  {"holder", "e", "e2"}, {"holder", "z", "z1"}, {"d1", "e", "e1"},
                          {"d1", "d", "-"},  {"f1", "g", "g1"},     {"b2", "c", "-"}};
  auto object = [&](const std::string& tag) -> TObject* {
    for (TRoom* s : {room, static_cast<TRoom*>(p1)}) {
      std::vector<TObject*> pending(s->GetObjects().begin(), s->GetObjects().end());
      while (!pending.empty()) {
        TObject* o = pending.back();
        pending.pop_back();
        if (o->mCursorName == tag) return o;
        pending.insert(pending.end(), o->mChildren.begin(), o->mChildren.end());
      }
    }
    return nullptr;
  };
  for (const Row& row : children) {
    SCOPED_TRACE(std::string(row.space) + "'s child " + row.name);
    ASSERT_NE(object(row.space), nullptr);
    EXPECT_EQ(Tag(object(row.space)->FindChild(row.name)), row.found);
  }
  // Pockets: the room finds them at any depth, depth first; a pocket finds itself, else one of
  // its own pockets, one level down.
  const Row pockets[] = {
      {"room", "p1", "p1 first"},  {"room", "p11", "p11 in p1"},    {"room", "p2", "p2"},
      {"room", "hall", "-"},       {"p1", "p1", "p1 first"},        {"p1", "p11", "p11 in p1"},
      {"p1", "p2", "-"},           {"p2", "p11", "p11 in p2"},      {"p2", "p1", "-"},
      {"p11", "p11", "p11 in p1"}, {"second p1", "p1", "p1 second"}};
  for (const Row& row : pockets) {
    SCOPED_TRACE(std::string(row.space) + " finds pocket " + row.name);
    EXPECT_EQ(Tag(space(row.space)->FindPocket(row.name)), row.found);
  }
  // What a player gets: a show's "unlock" of a name unlocks the first object of that name.
  Restart();
  ASSERT_EQ(Load(R"(<room><Common name="hall" unlockshow="c,h"/><Objects>
    <object id="a" locked="1" cursor="a1"><object id="c" locked="1" cursor="c1"/></object>
    <object id="c" locked="1" cursor="c2"/></Objects>
    <pockets><pocket name="p"><object id="h" locked="1" cursor="h1"/><object id="h" locked="1" cursor="h2"/>
    </pocket></pockets></room>)"),
            0);
  std::vector<std::string> unlocked;
  for (TRoom* s : {Room(), static_cast<TRoom*>(Room()->mPockets[0])}) {
    std::vector<TObject*> pending(s->GetObjects().begin(), s->GetObjects().end());
    while (!pending.empty()) {
      TObject* o = pending.front();
      pending.erase(pending.begin());
      if (!o->IsLocked()) unlocked.push_back(o->mCursorName);
      pending.insert(pending.begin(), o->mChildren.begin(), o->mChildren.end());
    }
  }
  EXPECT_EQ(unlocked, (std::vector<std::string>{"c1", "h1"}));
}

TEST_F(RoomNamesTest, AnswersFollowEveryChangeOfTheTreesAndThePockets) {
  const char* hall = R"(<room><Common name="hall"/><Objects>
    <object id="left" cursor="left"><object id="coin" cursor="coin1"/></object>
    <object id="right" cursor="right"><object id="coin" cursor="coin2"/><object id="key" cursor="key1"/></object>
    <object id="raise" type="bring_to_top" cursor="raise">
      <object id="ruby" cursor="ruby1" x="500" y="100" w="40" h="40" cob="1"/>
      <object id="gem" cursor="gem1" x="100" y="100" w="40" h="40" cob="1"/>
      <object id="gem" cursor="gem2" x="300" y="100" w="40" h="40" cob="1"/></object></Objects>
    <pockets><pocket name="box"><object id="key" cursor="key2"/></pocket></pockets></room>)";
  struct Row {
    const char* change;
    std::function<void(TRoom&)> apply;
    // Names and what the room finds for each after the change; then the pocket "box" and the
    // children of "left" and "right".
    std::vector<std::pair<std::string, std::string>> room;
    std::string leftCoin, rightCoin;
  };
  auto find = [](TRoom& r, const char* name) { return r.FindObject(name); };
  const std::vector<Row> rows = {
      {"nothing", [](TRoom&) {}, {{"coin", "coin1"}, {"key", "key1"}, {"gem", "gem1"}}, "coin1", "coin2"},
      {"a child moved to a later object",
       [&](TRoom& r) {
         TObject* coin = find(r, "coin");
         find(r, "left")->RemoveChild(coin);
         find(r, "right")->AddChild(coin);
       },
       {{"coin", "coin2"}, {"key", "key1"}},
       "-",
       "coin2"},
      {"a child removed, then added to an earlier object",
       [&](TRoom& r) {
         TObject* key = find(r, "key");
         ASSERT_TRUE(find(r, "right")->RemoveChild(key));
         EXPECT_EQ(Tag(r.FindObject("key")), "key2");
         find(r, "left")->AddChild(key);
         // The removed child's owner deletes it; here it lives on under "left".
       },
       {{"key", "key1"}, {"coin", "coin1"}},
       "coin1",
       "coin2"},
      {"children deleted",
       [&](TRoom& r) { find(r, "right")->ClearChildren(); },
       {{"coin", "coin1"}, {"key", "key2"}},
       "coin1",
       "-"},
      {"a child raised by a click",
       [&](TRoom&) { ASSERT_EQ(Run("click 110 110"), 0) << mError; },
       {{"gem", "gem2"}},
       "coin1",
       "coin2"},
      {"a child of a name of its own raised by a click",
       [&](TRoom&) { ASSERT_EQ(Run("click 510 110"), 0) << mError; },
       {{"ruby", "ruby1"}, {"gem", "gem1"}},
       "coin1",
       "coin2"},
      {"objects loaded after the lookups, last and under an earlier object",
       [&](TRoom& r) {
         TiXmlDocument late;
         // The first comes after the whole tree of the last top object ("raise" and its gems).
         late.Parse(R"(<Objects><object id="gem" cursor="gem3"/><object id="coin" cursor="coin3"/>
           <object id="late" cursor="late1"/></Objects>)");
         r.LoadObjects(late.RootElement(), nullptr);
         EXPECT_EQ(Tag(r.FindObject("late")), "late1");
         EXPECT_EQ(Tag(r.FindObject("gem")), "gem1");
         TiXmlDocument under;
         under.Parse(R"(<Objects><object id="coin" cursor="coin4"><object id="late" cursor="late2"/></object>
           <object id="under" cursor="under1"/></Objects>)");
         r.LoadObjects(under.RootElement(), find(r, "left"));
       },
       {{"coin", "coin1"}, {"late", "late2"}, {"under", "under1"}, {"gem", "gem1"}},
       "coin1",
       "coin2"},
      {"a pocket loaded after the lookups",
       [&](TRoom& r) {
         TiXmlDocument more;
         more.Parse(
             R"(<pockets><pocket name="drawer"><object id="key" cursor="key3"/><object id="pen" cursor="pen1"/>
           <pocket name="box"><object id="ink" cursor="ink1"/></pocket></pocket></pockets>)");
         LoadPockets(r, more.RootElement());
         ASSERT_NE(r.FindPocket("drawer"), nullptr);
         EXPECT_EQ(Tag(r.FindPocket("drawer")->FindObject("key")), "key3");
       },
       {{"key", "key1"}, {"pen", "pen1"}, {"ink", "ink1"}},
       "coin1",
       "coin2"},
      {"the objects released",
       [](TRoom& r) { r.ReleaseObjects(false); },
       {{"coin", "-"}, {"key", "key2"}},
       "-",
       "-"},
      {"the pockets deleted",
       [](TRoom& r) { DeletePockets(r); },
       {{"key", "key1"}, {"coin", "coin1"}},
       "coin1",
       "coin2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    Restart();
    ASSERT_EQ(Load(hall), 0);
    TRoom& room = *Room();
    // Every name asked once before the change.
    for (const char* name : {"coin", "key", "gem", "ruby", "left", "right", "late", "under", "pen", "ink"})
      room.FindObject(name);
    room.FindPocket("box");
    ASSERT_EQ(Tag(room.FindObject("coin")), "coin1");
    row.apply(room);
    for (const auto& [name, found] : row.room) EXPECT_EQ(Tag(room.FindObject(name)), found) << name;
    EXPECT_EQ(room.FindPocket("box"), room.mPockets.empty() ? nullptr : room.mPockets.front());
    ASSERT_NE(room.FindObject("left"), nullptr);
    ASSERT_NE(room.FindObject("right"), nullptr);
    EXPECT_EQ(Tag(room.FindObject("left")->FindChild("coin")), row.leftCoin);
    EXPECT_EQ(Tag(room.FindObject("right")->FindChild("coin")), row.rightCoin);
  }
  // Cleared, with its pockets or without any, the room finds nothing.
  for (const char* xml :
       {hall, R"(<room><Common name="hall"/><Objects><object id="coin" cursor="coin1"/></Objects></room>)"}) {
    Restart();
    ASSERT_EQ(Load(xml), 0);
    ASSERT_NE(Room()->FindObject("coin"), nullptr);
    Room()->FindPocket("box");
    Room()->Clear(true);
    EXPECT_EQ(Room()->FindObject("coin"), nullptr);
    EXPECT_EQ(Room()->FindObject("key"), nullptr);
    EXPECT_EQ(Room()->FindPocket("box"), nullptr);
  }
  // Its top objects let go (their owner deletes them), the room finds none of them.
  Restart();
  ASSERT_EQ(
      Load(R"(<room><Common name="hall"/><Objects><object id="coin" cursor="coin1"/></Objects></room>)"), 0);
  ASSERT_NE(Room()->FindObject("coin"), nullptr);
  std::vector<TObject*> released = Room()->GetObjects();
  Room()->ReleaseObjects(true);
  EXPECT_EQ(Room()->FindObject("coin"), nullptr);
  for (TObject* object : released) delete object;
}

// A child raised by a click is still the room's: what its lists name after the raise finds it.
// A lever locks the ruby raised before (the lock's target found by name), and the ruby then takes
// no more clicks.
TEST_F(RoomNamesTest, AChildRaisedByAClickIsStillFoundByWhatTheRoomDoes) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
    <object id="lever" x="700" y="300" w="40" h="40" cob="1" lac="ruby"/>
    <object id="raise" type="bring_to_top">
      <object id="ruby" x="100" y="100" w="40" h="40" cob="1"/>
      <object id="gem" x="300" y="100" w="40" h="40" cob="1"/></object></Objects></room>)"),
            0);
  ASSERT_NE(Room()->FindObject("ruby"), nullptr);  // asked once before the raise
  ASSERT_EQ(Run("click 110 110\nwait 0.1"), 0) << mError;
  ASSERT_TRUE(HasLine("notice click ruby"));
  TObject* raise = Room()->FindObject("raise");
  ASSERT_NE(raise, nullptr);
  ASSERT_EQ(raise->mChildren.size(), 2u);
  ASSERT_EQ(raise->mChildren.back()->mName, "ruby");
  ASSERT_EQ(Run("click 710 310\nwait 0.1"), 0) << mError;
  mRunner->ClearLines();
  ASSERT_EQ(Run("click 110 110\nwait 0.1\nclick 310 110\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(HasLine("notice click ruby"));
  EXPECT_TRUE(HasLine("notice click gem"));
}

// Clicks that raise the children of a "bring_to_top" object, each unlocking eight objects of the
// room by name (every click: its clicks are frozen at the first list), in a room of 2,000
// objects: about what the same clicks cost there on the children of a "transp" object, which
// hands them its clicks as the other does but raises nothing (an order made again at each raise
// costs the room's size each time: a hundred times the clicks that raise nothing and more). The
// rooms are loaded, and their orders made, before the clicks are timed.
TEST_F(RoomNamesTest, RaisingChildrenCostsWhatTheyMoveNotTheRoom) {
  const int count = 2000, clicks = 2000;
  // The gem first, so that the last click raises the ruby.
  std::string script;
  for (int i = 0; i < clicks; ++i) script += i % 2 ? "click 110 110\n" : "click 310 110\n";
  double cost[2] = {0, 0};
  bool good = true;
  // Each room twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const bool raise = round % 2 == 1;
    std::string xml = "<room><Common name=\"hall\"/><Objects>";
    for (int i = 0; i < count; ++i) xml += "<object id=\"o" + std::to_string(i) + "\"/>";
    xml += std::string("<object id=\"raise\" type=\"") + (raise ? "bring_to_top" : "transp") + R"(">
      <object id="ruby" x="100" y="100" w="40" h="40" cob="1" fc="1" uac="o7;o17;o27;o37;o47;o57;o67;o77"/>
      <object id="gem" x="300" y="100" w="40" h="40" cob="1" fc="1" uac="o9;o19;o29;o39;o49;o59;o69;o79"/>
      </object></Objects></room>)";
    Restart();
    good = good && Load(xml) == 0 && Run("wait 0.1") == 0;
    // The first lookup by name makes the room's order, once: before the clicks are timed.
    good = good && Room()->FindObject("o7");
    const double start = memorylimit::ThreadCpuSeconds();
    good = good && Run(script) == 0;
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    good =
        good && Room()->FindObject("raise")->mChildren.back() == Room()->FindObject(raise ? "ruby" : "gem");
    double& least = cost[raise ? 1 : 0];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(good);
  // Three times: far above what a busy machine adds to either side, far below the orders made.
  EXPECT_LT(cost[1], cost[0] * 3) << "raising " << cost[1] << " s, not raising " << cost[0] << " s";
}

namespace {
// The first object of the name in search order, walked: the space's objects depth first, then
// each of its pockets, at any depth; below an object, its descendants depth first.
TObject* WalkBelow(TObject* object, const std::string& name) {
  for (TObject* child : object->mChildren) {
    if (child->GetName() == name) return child;
    if (TObject* found = WalkBelow(child, name)) return found;
  }
  return nullptr;
}

TObject* WalkSpace(TRoom& space, const std::string& name) {
  for (TObject* object : space.GetObjects()) {
    if (object->GetName() == name) return object;
    if (TObject* found = WalkBelow(object, name)) return found;
  }
  for (TPocket* pocket : space.mPockets) {
    if (TObject* found = WalkSpace(*pocket, name)) return found;
  }
  return nullptr;
}

// Every space of the room and every object of each, in search order.
void Gather(TRoom& space, std::vector<TRoom*>& spaces, std::vector<TObject*>& objects) {
  spaces.push_back(&space);
  std::vector<TObject*> pending(space.GetObjects().rbegin(), space.GetObjects().rend());
  while (!pending.empty()) {
    TObject* object = pending.back();
    pending.pop_back();
    objects.push_back(object);
    pending.insert(pending.end(), object->mChildren.rbegin(), object->mChildren.rend());
  }
  for (TPocket* pocket : space.mPockets) Gather(*pocket, spaces, objects);
}

TObject* ParentOf(const std::vector<TObject*>& objects, const TObject* child) {
  for (TObject* object : objects) {
    if (std::find(object->mChildren.begin(), object->mChildren.end(), child) != object->mChildren.end())
      return object;
  }
  return nullptr;
}
}  // namespace

TEST_F(RoomNamesTest, EveryChangeAPlayerMakesLeavesTheAnswersOfAWalkInSearchOrder) {
  // Objects named from a few names, three deep, in the room and in nested pockets. Children are
  // moved anywhere (to the end of another object's children), taken out and put back, raised
  // among their siblings, deleted, and loaded under an object; after each change every space and
  // every object answers each name as a walk in search order does, and so does the order made
  // afresh at the end.
  std::mt19937 random(85);
  const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f"};
  int made = 0;
  std::function<std::string(int, int)> objects = [&](int count, int depth) {
    std::string xml;
    for (int i = 0; i < count; ++i) {
      xml +=
          "<object id=\"" + names[random() % names.size()] + "\" cursor=\"o" + std::to_string(made++) + "\">";
      if (depth > 1) xml += objects(static_cast<int>(random() % 3), depth - 1);
      xml += "</object>";
    }
    return xml;
  };
  std::string xml = "<room><Common name=\"hall\"/><Objects>" + objects(6, 3) + "</Objects><pockets>";
  xml +=
      "<pocket name=\"p1\">" + objects(3, 3) + "<pocket name=\"p11\">" + objects(3, 3) + "</pocket></pocket>";
  xml += "<pocket name=\"p2\">" + objects(3, 3) + "</pocket></pockets></room>";
  ASSERT_EQ(Load(xml), 0);
  TRoom& room = *Room();
  std::vector<TObject*> aside;  // taken out, to be put back
  auto check = [&](const std::string& change) {
    std::vector<TRoom*> spaces;
    std::vector<TObject*> all;
    Gather(room, spaces, all);
    for (TRoom* space : spaces) {
      for (const std::string& name : names) {
        ASSERT_EQ(Tag(space->FindObject(name)), Tag(WalkSpace(*space, name))) << change << ": " << name;
      }
    }
    for (TObject* object : all) {
      for (const std::string& name : names) {
        ASSERT_EQ(Tag(object->FindChild(name)), Tag(WalkBelow(object, name)))
            << change << ": " << name << " below " << Tag(object);
      }
    }
  };
  check("loaded");
  int changes = 0;
  for (int turn = 0; turn < 700; ++turn) {
    std::vector<TRoom*> spaces;
    std::vector<TObject*> all;
    Gather(room, spaces, all);
    TObject* object = all[random() % all.size()];
    TObject* to = all[random() % all.size()];
    TObject* parent = ParentOf(all, object);
    const unsigned what = random() % 12;
    std::string change;
    if (what < 5) {
      if (!parent || to == object || object->ContainsChild(to)) continue;
      change = "moved " + Tag(object) + " from " + Tag(parent) + " to " + Tag(to);
      parent->RemoveChild(object);
      to->AddChild(object);
    } else if (what < 7) {
      if (!parent) continue;
      change = "took out " + Tag(object);
      parent->RemoveChild(object);
      aside.push_back(object);
    } else if (what < 9) {
      if (aside.empty()) continue;
      TObject* back = aside.back();
      aside.pop_back();
      change = "put " + Tag(back) + " back under " + Tag(to);
      to->AddChild(back);
    } else if (what < 10) {
      // Raised as a click on a "bring_to_top" object raises: taken out and added last.
      if (object->mChildren.size() < 2) continue;
      TObject* raised = object->mChildren[random() % (object->mChildren.size() - 1)];
      change = "raised " + Tag(raised) + " in " + Tag(object);
      object->RemoveChild(raised);
      object->AddChild(raised);
    } else if (what < 11) {
      if (object->mChildren.empty() || random() % 4 != 0) continue;
      change = "deleted the children of " + Tag(object);
      object->ClearChildren();
    } else {
      TRoom* space = spaces[random() % spaces.size()];
      if (std::find(space->GetObjects().begin(), space->GetObjects().end(), to) == space->GetObjects().end())
        continue;
      change = "loaded objects under " + Tag(to);
      TiXmlDocument more;
      more.Parse(("<Objects>" + objects(2, 2) + "</Objects>").c_str());
      space->LoadObjects(more.RootElement(), to);
    }
    ++changes;
    check(change);
    if (HasFailure()) break;
  }
  EXPECT_GT(changes, 250);
  SceneTreeChanged();
  check("made afresh");
  for (TObject* object : aside) delete object;
}

TEST_F(RoomNamesTest, AChildMovedBetweenLookupsCostsWhatItMovesNotTheRoom) {
  // A weight moved from one holder to another, each move followed by 500 lookups by name (the
  // weight, its holders and objects all over the room), in a room of 3,000 objects: about what
  // the same lookups cost without the moves. An order made again after each move costs the
  // room's size each time: fifty times the lookups and more. A move costs what twenty to fifty
  // lookups cost: the lookups between the moves keep it a small part of the whole. The room is
  // loaded once, before anything is timed: a load's cost varies with the memory it maps, by more
  // than a move costs.
  const int count = 3000, moves = 1000, lookups = 500;
  std::string xml = "<room><Common name=\"hall\"/><Objects>";
  for (int i = 0; i < count; ++i) xml += "<object id=\"o" + std::to_string(i) + "\"/>";
  xml += "<object id=\"left\"><object id=\"weight\"/></object><object id=\"right\"/></Objects></room>";
  ASSERT_EQ(Load(xml), 0);
  TRoom& room = *Room();
  std::vector<std::string> names;
  for (int i = 0; i < lookups; ++i) names.push_back("o" + std::to_string(i * 97 % count));
  // The first lookup by name makes the room's order, once.
  ASSERT_NE(room.FindObject("weight"), nullptr);
  double cost[2] = {0, 0};
  bool good = true;
  // Each way twice, alternately: the cheaper of each. An even number of moves brings the weight
  // back to the left.
  for (int round = 0; round < 4; ++round) {
    const bool move = round % 2 == 0;
    const double start = memorylimit::ThreadCpuSeconds();
    for (int i = 0; good && i < moves; ++i) {
      TObject* weight = room.FindObject("weight");
      TObject* from = room.FindObject(i % 2 ? "right" : "left");
      TObject* to = room.FindObject(i % 2 ? "left" : "right");
      good = weight && from && to;
      for (const std::string& name : names) good = good && room.FindObject(name);
      if (good && move) {
        from->RemoveChild(weight);
        to->AddChild(weight);
        good = to->FindChild("weight") == weight && !from->FindChild("weight");
      }
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[move ? 1 : 0];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(good);
  EXPECT_EQ(room.FindObject("left")->FindChild("weight"), room.FindObject("weight"));
  // Three times: far above what a busy machine adds to either side, far below the orders made.
  EXPECT_LT(cost[1], cost[0] * 3) << "moving " << cost[1] << " s, not moving " << cost[0] << " s";
}
