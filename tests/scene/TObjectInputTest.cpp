// Pointer input, tools and the action lists an object hands to its space, checked through a
// listener that writes every notice down.
#include <gtest/gtest.h>

#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TTool.h"
#include "TObjectTestSupport.h"

using scenetest::At;
using scenetest::LoadObject;
using scenetest::RecordingListener;
using scenetest::SceneRecorder;

namespace {

// A 10 x 10 object at (0, 0) that is hit by its rectangle, with extra keys.
std::unique_ptr<TObject> Box(const std::string& keys, RecordingListener& listener) {
  auto o = LoadObject("<object id='box' x='0' y='0' w='10' h='10' cob='1' " + keys + "/>");
  o->SetListener(&listener);
  return o;
}

// The complete flag matters to OnClick: an incomplete tool with the right id only gets its press
// reported and clears mWrongTool.
std::unique_ptr<TTool> MakeTool(const std::string& id, bool complete) {
  std::unique_ptr<TTool> tool(new TTool());
  tool->mId = id;
  if (complete) tool->SetComplete();
  return tool;
}

// mClickCounter starts at -1 and holds the index of the last counted click, so with maxclicks 1
// the first hit runs group 0 ("unlock a"), leaves the counter at 0 and reaches the limit; group b
// never runs.
TEST(TObjectInputTest, ClickLimitCountsAndRefuses) {
  RecordingListener l;
  auto o = Box("maxclicks='1' uac='a;b'", l);
  EXPECT_TRUE(o->OnClick(At(5, 5)));
  EXPECT_EQ(l.Text(), "unlock a | click box | pressed box");
  EXPECT_EQ(o->mClickCounter, 0);
  EXPECT_TRUE(o->IsClickLimitReached());
  l.Clear();
  EXPECT_TRUE(o->OnClick(At(5, 5)));  // still a hit, but no counted click
  EXPECT_EQ(l.Text(), "pressed box");
  EXPECT_EQ(o->mClickCounter, 0);
  // A miss says nothing.
  l.Clear();
  EXPECT_FALSE(o->OnClick(At(50, 5)));
  EXPECT_EQ(l.Text(), "");
}

// With fc 2 the clicks run groups 0 and 1, then group 1 again on every later click; group c is
// never reached and, with no maxclicks, neither is a limit. The first notice of each click names
// the group it ran.
TEST(TObjectInputTest, FreezeClicksRepeatsTheLastGroup) {
  RecordingListener l;
  auto o = Box("fc='2' uac='a;b;c'", l);
  std::vector<std::string> groups;
  for (int i = 0; i < 5; ++i) {
    l.Clear();
    o->OnClick(At(1, 1));
    groups.push_back(l.notes.front());
  }
  EXPECT_EQ(groups, (std::vector<std::string>{"unlock a", "unlock b", "unlock b", "unlock b", "unlock b"}));
  EXPECT_FALSE(o->IsClickLimitReached());
}

// A tool key turns plain clicks away from the click lists: the press is still reported but the
// counter stays at -1. allowclickwithtool lets the click run group 0 anyway, and onclick 0 keeps
// the lists from running even with no tool key.
TEST(TObjectInputTest, ToolListsTakePlainClicksOnlyWhenAllowed) {
  SceneRecorder sounds;
  RecordingListener l;
  auto o = Box("tool='key' uac='a'", l);
  o->OnClick(At(1, 1));
  EXPECT_EQ(l.Text(), "pressed box");  // not counted
  EXPECT_EQ(o->mClickCounter, -1);
  // The need-tool sound would go through the owner space; without one nothing plays.
  EXPECT_TRUE(sounds.sounds.empty());

  l.Clear();
  auto allowed = Box("tool='key' uac='a' allowclickwithtool='1'", l);
  allowed->OnClick(At(1, 1));
  EXPECT_EQ(l.Text(), "unlock a | click box | pressed box");

  l.Clear();
  auto noClicks = Box("onclick='0' uac='a'", l);
  noClicks->OnClick(At(1, 1));
  EXPECT_EQ(l.Text(), "pressed box");
}

TEST(TObjectInputTest, ToolsAreCountedAppliedOrRefused) {
  SceneRecorder rec;
  RecordingListener l;
  auto o = Box("tool='key' maxclickstool='2' uat='a;b' soundtool='clank'", l);
  auto key = MakeTool("key", true);
  auto saw = MakeTool("saw", true);
  auto halfKey = MakeTool("key", false);

  // A wrong tool: flagged, the press is still reported, the answer is the hit.
  EXPECT_TRUE(o->OnClick(At(1, 1, saw.get())));
  EXPECT_TRUE(o->mWrongTool);
  EXPECT_EQ(l.Text(), "pressed box");
  // An incomplete tool does nothing more than the press.
  l.Clear();
  // The incomplete key also clears the mWrongTool flag that the saw set just before.
  EXPECT_TRUE(o->OnClick(At(1, 1, halfKey.get())));
  EXPECT_FALSE(o->mWrongTool);
  EXPECT_EQ(l.Text(), "pressed box");
  // The right tool is counted and applied.
  l.Clear();
  // A counted use runs the uat group, reports the held tool, marks the object used and active, and
  // plays soundtool through the recorder.
  EXPECT_TRUE(o->OnClick(At(1, 1, key.get())));
  EXPECT_EQ(l.Text(), "unlock a | tool box held 1 | pressed box");
  EXPECT_TRUE(o->mToolUsed);
  EXPECT_TRUE(o->mActive);
  EXPECT_EQ(rec.sounds, (std::vector<std::string>{"sound clank"}));
  l.Clear();
  o->OnClick(At(1, 1, key.get()));
  // The third use is past maxclickstool 2, so only its press is reported and mToolClickCounter
  // stays at 1, the index of the second use.
  o->OnClick(At(1, 1, key.get()));  // the tool limit is reached
  EXPECT_EQ(l.Text(), "unlock b | tool box held 1 | pressed box | pressed box");
  EXPECT_EQ(o->mToolClickCounter, 1);
}

// A tool that opens a pocket is reported as a click, not as a tool use: the uat list does not run,
// and neither the counter nor mToolUsed moves.
TEST(TObjectInputTest, ToolThatOpensAPocketIsNotCounted) {
  RecordingListener l;
  auto o = Box("tooltoopenpocket='key' uat='a'", l);
  auto key = MakeTool("key", true);
  EXPECT_TRUE(o->OnClick(At(1, 1, key.get())));
  EXPECT_EQ(l.Text(), "click box | pressed box");
  EXPECT_EQ(o->mToolClickCounter, -1);
  EXPECT_FALSE(o->mToolUsed);
}

TEST(TObjectInputTest, ListOrderAfterAClickAToolUseAndAnEvent) {
  SceneRecorder rec;  // the tool's sounds are recorded, not played
  const std::string keys =
      "lac='l' uac='u' vac='v' hac='h' vaccf='vcf' haccf='hcf' aac='ac' dac='dc' tasks='t' tasksr='tr' "
      "esac='es' eac='e' robjafterclick='r' cobjafterclick='c' aobjafterclick='a' "
      "lat='l' uat='u' vat='v' hat='h' vatcf='vcf' hatcf='hcf' aat='ac' dat='dc' ttasks='t' ttasksr='tr' "
      "esat='es' eat='e' robjaftertool='r' cobjaftertool='c' aobjaftertool='a' tool='key' "
      "allowclickwithtool='1' "
      "aae='ac' dae='dc' lae='l' uae='u' vae='v' hae='h' eae='e' esae='es' etasks='t' etasksr='tr' "
      "robjafterevent='r' cobjafterevent='c' aobjafterevent='a' eflags='f'";
  // Click lists and tool lists run in this one order; the event lists below run activate and
  // deactivate first and eff before effs, have no vaccf or haccf counterpart, and end with the
  // eflags task and a tasks-changed notice.
  const std::string useOrder =
      "lock l | unlock u | show v | hide h | show vcf | hide hcf | activate ac | deactivate dc | tasks t box "
      "| "
      "tasksr tr box | effs es box | eff e box | robj r box | cobj c box | aobj a box";
  RecordingListener l;
  auto o = Box(keys, l);
  // ClearGameEvents empties the done-events list, so names raised by earlier tests cannot make
  // eflags skip "f".
  ClearGameEvents();

  o->OnClick(At(1, 1));
  EXPECT_EQ(l.Text(), useOrder + " | click box | pressed box");
  l.Clear();
  auto key = MakeTool("key", true);
  o->OnClick(At(1, 1, key.get()));
  EXPECT_EQ(l.Text(), useOrder + " | tool box held 1 | pressed box");
  l.Clear();
  o->RunAfterEventActions(0);
  EXPECT_EQ(
      l.Text(),
      "activate ac | deactivate dc | lock l | unlock u | show v | hide h | eff e box | effs es box | "
      "tasks t box | tasksr tr box | robj r box | cobj c box | aobj a box | task f box | tasks changed");
  l.Clear();
  o->RunAfterEventActions(1);  // no group 1, and object lists of one name go with index 0 only
  EXPECT_EQ(l.Text(), "");
}

// Three names and no maxclicks: the list goes with clicks 1 to 4 but only tool uses 1 to 3;
// maxclickstool 9 keeps the tool limit from cutting the uses short.
TEST(TObjectInputTest, ObjectListsGoWithNPlusOneClicksButNToolUses) {
  SceneRecorder rec;  // the tool's sounds are recorded, not played
  RecordingListener l;
  auto o = Box(
      "aobjafterclick='x,y,z' aobjaftertool='x,y,z' tool='key' maxclickstool='9' allowclickwithtool='1'", l);
  auto key = MakeTool("key", true);
  std::vector<int> clickHands, toolHands;
  for (int i = 1; i <= 6; ++i) {
    l.Clear();
    o->OnClick(At(1, 1));
    if (l.Text().find("aobj x,y,z") != std::string::npos) clickHands.push_back(i);
    l.Clear();
    o->OnClick(At(1, 1, key.get()));
    if (l.Text().find("aobj x,y,z") != std::string::npos) toolHands.push_back(i);
  }
  EXPECT_EQ(clickHands, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(toolHands, (std::vector<int>{1, 2, 3}));
}

// Group 0 of flags is "done1,open.2": done1 is already in DoneGameEvents and is skipped, and
// open.2 reaches the listener as task "open". Group 0 of states goes to the profile as name=value
// pairs, and the tool's tflags and tstates stay out of a plain click.
TEST(TObjectInputTest, FlagsSkipRaisedNamesAndStatesGoToTheProfile) {
  scenetest::RecordingProfile profile;
  RecordingListener l;
  auto o = Box("flags='done1,open.2;x' states='door.open,lamp.on;bad' tflags='t' tstates='s.1'", l);
  ClearGameEvents();
  DoneGameEvents().Add("done1");
  o->OnClick(At(1, 1));
  EXPECT_EQ(l.Text(), "click box | task open box | tasks changed | pressed box");
  EXPECT_EQ(profile.flags, (std::vector<std::string>{"door=open", "lamp=on"}));
  // Flags need a listener; event states do not.
  o->SetListener(nullptr);
  profile.flags.clear();
  // With no listener, this object's eflags "g" sends nothing, yet its estates still reach the
  // profile.
  auto e = LoadObject("<object estates='gate.shut' eflags='g'/>");
  e->RunAfterEventActions(0);
  EXPECT_EQ(profile.flags, (std::vector<std::string>{"gate=shut"}));
  // Cleared again so done1 does not stay raised for later tests.
  ClearGameEvents();
}

TEST(TObjectInputTest, OverlappingObjectsAndThePointerInside) {
  RecordingListener l;
  auto back = LoadObject("<object id='back' x='0' y='0' w='10' h='10' cob='1'/>");
  auto front = LoadObject("<object id='front' x='0' y='0' w='10' h='10' cob='1'/>");
  back->SetListener(&l);
  front->SetListener(&l);
  // The space calls its objects from the last (front) to the first.
  auto move = [&](int x, int y) {
    bool handled = false;
    front->OnMouseMove(At(x, y), handled);
    back->OnMouseMove(At(x, y), handled);
  };
  move(5, 5);
  EXPECT_EQ(l.Text(), "enter front | over front | enter back");
  l.Clear();
  move(6, 6);
  EXPECT_EQ(l.Text(), "over front | enter back");  // the covered one enters again at every move
  EXPECT_TRUE(front->mPointerInside);
  EXPECT_FALSE(back->mPointerInside);
  l.Clear();
  move(50, 50);
  EXPECT_EQ(l.Text(), "leave front");
  // true inside front's 10 x 10 rectangle, false at (20, 1) outside back's.
  EXPECT_TRUE(front->OnMouseUp(At(1, 1)));
  EXPECT_FALSE(back->OnMouseUp(At(20, 1)));
}

TEST(TObjectInputTest, ClickDelayAndHideOnClick) {
  RecordingListener l;
  auto o = Box("hideonclick='1' delayclick='0.5'", l);
  // The remaining delay is set directly; while it is above zero a click misses with no notice, and
  // Update(0.6) runs it out.
  o->mClickDelayRemaining = 0.5f;
  EXPECT_FALSE(o->OnClick(At(1, 1)));
  EXPECT_EQ(l.Text(), "");
  o->Update(0.6f);
  // hideonclick hides the object at this counted click.
  EXPECT_TRUE(o->OnClick(At(1, 1)));
  EXPECT_FALSE(o->mVisible);
  EXPECT_FALSE(o->OnClick(At(1, 1)));  // hidden: missed
}

TEST(TObjectInputTest, ToolsEntriesCompleteAndReport) {
  RecordingListener l;
  auto o = Box("tools='key;saw,false' toolsae='lamp,true'", l);
  ClearUsedToolsEntries();
  // Indices outside the list, 5 and -1, are refused without a notice.
  EXPECT_FALSE(o->CompleteToolsEntry(5, o->mToolsEntries));
  EXPECT_FALSE(o->CompleteToolsEntry(-1, o->mToolsEntries));
  // Completing entry 0 hands it on to the listener, then reports a click.
  EXPECT_TRUE(o->CompleteToolsEntry(0, o->mToolsEntries));
  EXPECT_EQ(l.Text(), "entries key box 1 | click box");
  l.Clear();
  EXPECT_TRUE(o->CompleteToolsEntry(1, o->mToolsEntries));  // mode 1: not handed on
  EXPECT_EQ(l.Text(), "click box");
  // Both completed entries land in the global used list, which is cleared before and after so
  // other tests start from an empty list.
  EXPECT_EQ(GetUsedToolsEntries().size(), 2u);
  EXPECT_TRUE(o->IsToolEntryDone("saw"));
  EXPECT_FALSE(o->AreToolEntriesDone());
  o->CompleteToolsEntry(0, o->mToolsAeEntries);
  EXPECT_TRUE(o->AreToolEntriesDone());
  ClearUsedToolsEntries();
}

TEST(TObjectInputTest, WrongToolHintAndHintNeed) {
  auto o = LoadObject("<object/>");
  TTool tool;
  o->mWrongTool = true;
  // Reading the hint also clears mWrongTool.
  EXPECT_EQ(o->GetWrongToolHint(&tool), "WrongTool1");
  EXPECT_FALSE(o->mWrongTool);
  auto hints = LoadObject("<object hint_mod='show_hint'/>");
  auto never = LoadObject("<object hint_mod='no_hint' tools='a'/>");
  auto entries = LoadObject("<object tools='a'/>");
  auto locked = LoadObject("<object tools='a' l='1'/>");
  // show_hint forces a hint, no_hint forbids it even with tool entries, tool entries alone need
  // one, l 1 cancels that need, and a bare object needs none.
  EXPECT_TRUE(hints->NeedsHint());
  EXPECT_FALSE(never->NeedsHint());
  EXPECT_TRUE(entries->NeedsHint());
  EXPECT_FALSE(locked->NeedsHint());
  EXPECT_FALSE(o->NeedsHint());
}

}  // namespace
