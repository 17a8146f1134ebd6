// TObject's description reader: every key of an "object" element, in reading order.
#include <tinyxml.h>

#include <cmath>

#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TExecuter.h"
#include "scene/TObject.h"

namespace {
// Multiplies degrees into radians: an angle of 90 becomes about 1.5708.
const float kRadiansPerDegree = 0.017453292f;
// Splits the key's value at commas into a fresh vector.
std::vector<std::string> NameList(const TiXmlElement* element, const char* key) {
  std::vector<std::string> list;
  XmlGetStringList(element, key, ',', list);
  return list;
}
}  // namespace

// Each wrongtoolhint child pairs one tool name with a comma-separated list of hint names.
void TToolHints::LoadFromXml(const TiXmlElement* element) {
  mTool = XmlGetString(element, "tool");
  XmlGetStringList(element, "hints", ',', mHints);
}

// Text other than the three known words leaves mHintMode as it was.
void TObject::SetHintMode(const std::string& text) {
  if (text == "show_hint")
    mHintMode = 2;
  else if (text == "no_hint")
    mHintMode = 1;
  else if (text == "default")
    mHintMode = 0;
}

void TObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  // Children are cleared before the null check, so a null element empties the children but keeps
  // every other field.
  ClearChildren();
  if (!element) return;
  const TiXmlElement* e = element;

  // Identity, texture and links.
  bool useFolder = XmlGetBool(e, "udf", true);
  std::string textureName = XmlGetString(e, "name");
  if (!textureName.empty()) {
    // With udf true, the default, and a folder given, the name is appended to the folder with no
    // separator added; otherwise it is looked up under textures/. A path IsSafeDataName refuses is
    // logged and leaves no texture.
    std::string path = (useFolder && !folder.empty()) ? folder + textureName : "textures/" + textureName;
    if (IsSafeDataName(path)) {
      mTextureName = path;
    } else {
      GetLog()->Print("refused image name %s", path.c_str());
      mTextureName.clear();
    }
  } else {
    mTextureName.clear();
  }
  mName = XmlGetString(e, "id");
  mRoomLink = XmlGetString(e, "room");
  mRoomXoLink = XmlGetString(e, "roomxo");
  mPocketLink = XmlGetString(e, "pocket");
  mMinigameLink = XmlGetString(e, "minigame");
  mDialogLink = XmlGetString(e, "dialog");
  mDialog2Link = XmlGetString(e, "dialog2");
  mRoomAfterTool = XmlGetString(e, "roomaftertool");
  mRoomXoAfterTool = XmlGetString(e, "roomxoaftertool");
  mPocketAfterTool = XmlGetString(e, "pocketaftertool");
  mMinigameAfterTool = XmlGetString(e, "minigameaftertool");
  mDialogAfterTool = XmlGetString(e, "dialogaftertool");
  mDialog2AfterTool = XmlGetString(e, "dialogaftertool2");

  // Sounds and parameters.
  mSound = XmlGetString(e, "sound");
  // Both tool sounds fall back to named defaults when their key is absent.
  mSoundTool = XmlGetString(e, "soundtool", "drop_tool");
  mSoundNeedTool = XmlGetString(e, "soundneedtool", "need_tool");
  mSoundMouseEnter = XmlGetString(e, "soundmouseenter");
  mSoundMouseLeave = XmlGetString(e, "soundmouseleave");
  mSoundsA = NameList(e, "sounda");
  mEffectorName = XmlGetString(e, "effector");
  mParam1 = XmlGetString(e, "param1");
  mParam2 = XmlGetString(e, "param2");

  // Hints, activation and tools.
  mPHint = XmlGetBool(e, "phint", mPHint);
  // Keys read with the member itself as default, such as phint and active, keep the current value
  // when absent; onclick instead resets to true on every load.
  mTakesClicks = XmlGetBool(e, "onclick", true);
  mActive = XmlGetBool(e, "active", mActive);
  SetHintMode(XmlGetString(e, "hint_mod", "default"));
  mMoveable = XmlGetBool(e, "moveable", mMoveable);
  mToolToOpenPocket = NameList(e, "tooltoopenpocket");
  mToolToOpenMinigame = NameList(e, "tooltoopenminigame");
  mTools = NameList(e, "tool");
  // The short key c wins; cursor is read only when c gives an empty name.
  mCursorName = XmlGetString(e, "c");
  if (mCursorName.empty()) mCursorName = XmlGetString(e, "cursor");
  mHideAfterTakeTool = XmlGetBool(e, "hideaftertaketool", mHideAfterTakeTool);
  mHints = NameList(e, "hint");
  mHintsLocked = NameList(e, "hintlocked");
  mHintsTool = NameList(e, "hinttool");
  mWrongToolHints.clear();
  for (const TiXmlElement* child = e->FirstChildElement("wrongtoolhint"); child;
       child = child->NextSiblingElement("wrongtoolhint")) {
    TToolHints hints;
    hints.LoadFromXml(child);
    mWrongToolHints.push_back(hints);
  }
  std::string hintExe = XmlGetString(e, "hintexe", "hint");
  // An empty hintexe value falls back to hint just as a missing one does.
  if (hintExe.empty()) hintExe = "hint";
  mHintExecuter = FindExecuter(hintExe);

  // Clicks, hit test and visibility.
  // Kept as written: a type other than 1, 2, 4 and 5 places the object as 0 does, and the saved
  // state holds the number as read.
  mDrawType = XmlGetInt(e, "drawtype", mDrawType);
  // Both click limits default to kNoLimit, as does freezeclicks, while freezetoolclicks defaults
  // to 1.
  mMaxClicks = XmlGetInt(e, "maxclicks", kNoLimit);
  mMaxClicksTool = XmlGetInt(e, "maxclickstool", kNoLimit);
  // A last argument names an alternative key for the same setting.
  mFreezeClicks = XmlGetInt(e, "freezeclicks", kNoLimit, "fc");
  mFreezeToolClicks = XmlGetInt(e, "freezetoolclicks", 1, "ftc");
  mDelayClick = XmlGetFloat(e, "delayclick", 0.0f);
  mCheckOnlyBounds = XmlGetBool(e, "cob", false, "checkonlybounds");
  mCacheRgb = XmlGetBool(e, "cachergb", mCacheRgb);
  // An object that lists tools but gives no maxclickstool allows one tool use.
  if (!mTools.empty() && mMaxClicksTool == kNoLimit) mMaxClicksTool = 1;
  int32_t testAlpha = XmlGetInt(e, "testalpha", 25);
  // testalpha is a percentage turned into a 0 to 255 threshold in 64 bits: the default 25 gives 25
  // * 255 / 100 = 63.
  mAlphaThreshold = static_cast<int32_t>(static_cast<int64_t>(testAlpha) * 255 / 100);
  mVisible = XmlGetBool(e, "v", true, "visible");
  mDummy = XmlGetBool(e, "d", false, "dummy");
  mHideOnClick = XmlGetBool(e, "hideonclick", false);
  mHoldToolAfterUse = XmlGetInt(e, "holdtoolafteruse", 0);
  mLocked = XmlGetBool(e, "locked", false, "l");
  mSetVisibleAfterTempTool = XmlGetBool(e, "setvisibleaftertemptool", true);

  // Appearance and placement.
  // Kept as written: drawing takes an alpha beyond 0..1 as the nearest end.
  mAlpha = XmlGetFloat(e, "a", mAlpha, "alpha");
  mAngle = XmlGetFloat(e, "angle", 0.0f) * kRadiansPerDegree;
  // scale sets both axes; scalex and scaley override it only when they differ from 1, so scale 2
  // with scalex 1 still gives 2 on x.
  float scale = XmlGetFloat(e, "scale", 1.0f);
  mScaleX = scale;
  mScaleY = scale;
  float scaleX = XmlGetFloat(e, "scalex", 1.0f);
  if (scaleX != 1.0f) mScaleX = scaleX;
  float scaleY = XmlGetFloat(e, "scaley", 1.0f);
  if (scaleY != 1.0f) mScaleY = scaleY;
  mHpx = XmlGetInt(e, "hpx", 0);
  mHpy = XmlGetInt(e, "hpy", 0);
  std::string blend = XmlGetString(e, "blendmode");
  // additive gives 2 and multiplicative 3; anything else, absence included, gives 1.
  mBlendMode = blend == "additive" ? 2 : (blend == "multiplicative" ? 3 : 1);
  mBlink = XmlGetFloat(e, "blink", 0.0f);
  mBx = XmlGetInt(e, "bx", 0);
  mBy = XmlGetInt(e, "by", 0);
  mX = XmlGetFloat(e, "x", 0.0f);
  mY = XmlGetFloat(e, "y", 0.0f);
  mWidth = XmlGetFloat(e, "w", 0.0f);
  mHeight = XmlGetFloat(e, "h", 0.0f);
  // Taken after x and y are read, so the whole-number position matches the new place.
  mLastWholeX = TruncCoord(GetX());
  mLastWholeY = TruncCoord(GetY());
  // The tag is read as a float and truncated to a whole number.
  SetTag(TruncCoord(XmlGetFloat(e, "tag", 0.0f)));

  // Action lists, executer and tools.
  mToolsEntries = ParseToolsText(XmlGetString(e, "tools"), this);
  // Read after maxclicks, so only an absent maxclicks is replaced: four tools entries allow four
  // clicks.
  if (!mToolsEntries.empty() && mMaxClicks == kNoLimit)
    mMaxClicks = static_cast<int32_t>(mToolsEntries.size());
  mToolsAeEntries = ParseToolsAeText(XmlGetString(e, "toolsae"));
  // Each list key has a short alternative spelling, given second.
  ParseActionTargetLists(e, "unlockafterevent", "uae", mUnlockAfterEvent);
  ParseActionTargetLists(e, "unlockaftertool", "uat", mUnlockAfterTool);
  ParseActionTargetLists(e, "unlockafterclick", "uac", mUnlockAfterClick);
  ParseActionTargetLists(e, "lockafterevent", "lae", mLockAfterEvent);
  ParseActionTargetLists(e, "lockaftertool", "lat", mLockAfterTool);
  ParseActionTargetLists(e, "lockafterclick", "lac", mLockAfterClick);
  ParseActionTargetLists(e, "activateafterevent", "aae", mActivateAfterEvent);
  ParseActionTargetLists(e, "activateaftertool", "aat", mActivateAfterTool);
  ParseActionTargetLists(e, "activateafterclick", "aac", mActivateAfterClick);
  ParseActionTargetLists(e, "deactivateafterevent", "dae", mDeactivateAfterEvent);
  ParseActionTargetLists(e, "deactivateaftertool", "dat", mDeactivateAfterTool);
  ParseActionTargetLists(e, "deactivateafterclick", "dac", mDeactivateAfterClick);
  ParseActionTargetLists(e, "visibleafterevent", "vae", mVisibleAfterEvent);
  ParseActionTargetLists(e, "visibleaftertool", "vat", mVisibleAfterTool);
  ParseActionTargetLists(e, "visibleaftertoolcf", "vatcf", mVisibleAfterToolCf);
  ParseActionTargetLists(e, "visibleafterclick", "vac", mVisibleAfterClick);
  ParseActionTargetLists(e, "visibleafterclickcf", "vaccf", mVisibleAfterClickCf);
  ParseActionTargetLists(e, "hideafterevent", "hae", mHideAfterEvent);
  ParseActionTargetLists(e, "hideaftertool", "hat", mHideAfterTool);
  ParseActionTargetLists(e, "hideaftertoolcf", "hatcf", mHideAfterToolCf);
  ParseActionTargetLists(e, "hideafterclick", "hac", mHideAfterClick);
  ParseActionTargetLists(e, "hideafterclickcf", "haccf", mHideAfterClickCf);
  ParseActionTargetLists(e, "effafterevent", "eae", mEffAfterEvent);
  ParseActionTargetLists(e, "effaftertool", "eat", mEffAfterTool);
  ParseActionTargetLists(e, "effafterclick", "eac", mEffAfterClick);
  ParseActionTargetLists(e, "effsafterevent", "esae", mEffsAfterEvent);
  ParseActionTargetLists(e, "effsaftertool", "esat", mEffsAfterTool);
  ParseActionTargetLists(e, "effsafterclick", "esac", mEffsAfterClick);
  ParseNameLists(e, "tasks", mTasks);
  ParseNameLists(e, "tasksr", mTasksR);
  ParseNameLists(e, "ttasks", mToolTasks);
  ParseNameLists(e, "ttasksr", mToolTasksR);
  ParseNameLists(e, "etasks", mEventTasks);
  ParseNameLists(e, "etasksr", mEventTasksR);
  mAObjAfterClick = NameList(e, "aobjafterclick");
  mAObjAfterTool = NameList(e, "aobjaftertool");
  mAObjAfterEvent = NameList(e, "aobjafterevent");
  mRObjAfterClick = NameList(e, "robjafterclick");
  mRObjAfterTool = NameList(e, "robjaftertool");
  mRObjAfterEvent = NameList(e, "robjafterevent");
  mCObjAfterClick = NameList(e, "cobjafterclick");
  mCObjAfterTool = NameList(e, "cobjaftertool");
  mCObjAfterEvent = NameList(e, "cobjafterevent");
  ParseNameValueLists(e, "flags", mFlags);
  ParseNameValueLists(e, "tflags", mToolFlags);
  ParseNameValueLists(e, "eflags", mEventFlags);
  ParseStateLists(e, "states", mStates);
  ParseStateLists(e, "tstates", mToolStates);
  ParseStateLists(e, "estates", mEventStates);

  std::string exe = XmlGetString(e, "exe");
  // Needs the tool list and tools entries read above: with entries but no exe, an object without
  // tools uses the tool executer and one with tools the toolaftertool one; otherwise the executer
  // stays null.
  if (exe.empty() && !mToolsEntries.empty()) exe = mTools.empty() ? "tool" : "toolaftertool";
  mExecuter = exe.empty() ? nullptr : FindExecuter(exe);
  // -1 is the value ApplyTool reads as leaving the tool's power alone.
  mToolPower = XmlGetFloat(e, "toolpower", -1.0f);
  mTcx = XmlGetInt(e, "tcx", 0);
  mTcy = XmlGetInt(e, "tcy", 0);

  // Frames.
  mFrames.clear();
  int32_t r0 = 0, r1 = 0, frameWidth = 0, frameHeight = 0;
  // Frame keys are read only when texrects parses; otherwise frames stay cleared and startframe,
  // framedelay and animmode are ignored.
  if (XmlGetRect(e, "texrects", r0, r1, frameWidth, frameHeight, ".")) {
    int32_t frames = XmlGetInt(e, "frames", 0);
    int32_t textureWidth = XmlGetInt(e, "texw", 0);
    // Frames are worked out when shown: any count costs the same.
    if (!mFrames.Set(frames, frameWidth, frameHeight, textureWidth))
      SceneDebugLog("object %s: frame width %d does not fit texture width %d; no frames", mName.c_str(),
                    frameWidth, textureWidth);
    mFrameIndex = XmlGetInt(e, "startframe", 0);
    mFrameDelay = XmlGetFloat(e, "framedelay", 0.0f);
    std::string animMode = XmlGetString(e, "animmode");
    // An animmode other than loop or noloop leaves mAnimMode unchanged.
    if (animMode == "loop")
      mAnimMode = 1;
    else if (animMode == "noloop")
      mAnimMode = 2;
  }

  // Last keys.
  mIgnoreSubObjects = XmlGetBool(e, "ignoresubobjects", false);
  mSkipOwnerOffset = XmlGetBool(e, "skipowneroffset", false);
  XmlGetRect(e, "cliprect", mClipRect[0], mClipRect[1], mClipRect[2], mClipRect[3], ".");
  mCanRunXoEffect = XmlGetBool(e, "canrunxoeffect", mCanRunXoEffect);
  mDrawChildsFirst = XmlGetBool(e, "drawchildsfirst", mDrawChildsFirst);
  mDrawZ = XmlGetInt(e, "drawz", mDrawZ);
  mAllowClickWithTool = XmlGetBool(e, "allowclickwithtool", mAllowClickWithTool);
  mCanBeWrongClickXo = XmlGetBool(e, "canbewrongclickxo", mCanBeWrongClickXo);
  // Runs after the cursor and tools entries are read: an object with either one and a blink of 0,
  // whether given or absent, blinks at 3.
  if (mBlink == 0.0f && (!mCursorName.empty() || !mToolsEntries.empty())) mBlink = 3.0f;
  // mDone is reset on every load, whatever it held before.
  mDone = false;
}
