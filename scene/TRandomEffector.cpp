#include "scene/TRandomEffector.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "app/Random.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObject.h"
#include "scene/SceneServices.h"

namespace {

// Every move of a sequence adds two keys to each listed track (changes="2000000000" would be 4
// billion keys a track), and every object that names an effector runs a copy of its own: the
// sequences of all the random effectors of one description together hold at most a million keys
// and one more for each byte of the description, so memory stays in step with the file.
const int64_t kRandomKeyBudget = 1000000;

// The bytes of the element as written: its name and its attributes' names and values.
int64_t ElementBytes(const TiXmlElement* element) {
  int64_t bytes = static_cast<int64_t>(std::strlen(element->Value()));
  for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
    bytes += static_cast<int64_t>(std::strlen(a->Name()) + std::strlen(a->Value()) + 4);
  return bytes;
}

// A fraction in [0, 1) from the engine's generator.
float RandomUnit() { return static_cast<float>((Rand() % 32767) / 32767.0); }

// Pair i, or (0, 0) where the description gives fewer pairs than tracks.
std::pair<float, float> PairAt(const std::vector<std::pair<float, float>>& pairs, size_t i) {
  return i < pairs.size() ? pairs[i] : std::pair<float, float>(0.0f, 0.0f);
}

void ReadTrackList(const TiXmlElement* element, const std::string& name, TCowVector<int>& tracks) {
  std::vector<std::string> ids;
  XmlGetStringList(element, "tracks", ',', ids);
  std::vector<int> read;
  for (const std::string& id : ids) {
    const int index = EffectorTrackIndex(id);
    if (index >= 0) {
      read.push_back(index);
    } else {
      SceneDebugLog("effector %s: track \"%s\" unknown, skipped", name.c_str(), id.c_str());
    }
  }
  tracks = std::move(read);
}

void ReadPairList(const TiXmlElement* element, const char* name, TCowVector<std::pair<float, float>>& pairs) {
  std::vector<std::pair<float, float>> read;
  XmlGetFloatPairList(element, name, read);
  pairs = std::move(read);
}

}  // namespace

void TRandomEffector::LoadFromXml(const TiXmlElement* element) {
  TEffector::LoadFromXml(element);
  // Every key a track holds now is the description's own; the sequences go behind them.
  for (int i = 0; i < kEffTrackCount; ++i) {
    const TKeyframeTrack& t = mTracks[i].mTrack;
    mOwnKeys[i] = std::min(t.mValues.size(), t.mTimes.size());
  }
  if (!element) return;
  ReadTrackList(element, mName, mTracksList);
  ReadPairList(element, "minmax", mRanges);
  mChanges = XmlGetInt(element, "changes", mChanges);
  if (mChanges < 0) mChanges = 0;
  mElementBytes = ElementBytes(element);
  mRegen = XmlGetBool(element, "regen", true);
  mRts = XmlGetBool(element, "rts", false);
  mRelative = XmlGetBool(element, "relative", false);
  mRst = XmlGetBool(element, "rst", false);
  mDt = XmlGetFloat(element, "dt", 0.0f);
  mDtd = XmlGetFloat(element, "dtd", 0.0f);
  mTbc = XmlGetFloat(element, "tbc", 0.0f);
  mTbcd = XmlGetFloat(element, "tbcd", 0.0f);
  mTbr = XmlGetFloat(element, "tbr", mTbc);
  mTbrd = XmlGetFloat(element, "tbrd", mTbcd);
}

float TRandomEffector::ReadTargetValue(int track) {
  DrawObject* target = mTarget;
  if (!target) return 0.0f;
  switch (track) {
    case kEffTrackX:
      return EffectorStoredX(target);
    case kEffTrackY:
      return EffectorStoredY(target);
    case kEffTrackAngle:
      return target->GetAngle();
    case kEffTrackAlpha:
      return target->mAlpha;
    case kEffTrackScale:
    case kEffTrackScaleX:
      return target->GetScaleX();
    case kEffTrackScaleY:
      return target->GetScaleY();
    default:
      return 0.0f;
  }
}

void TRandomEffector::SetTarget(DrawObject* target) {
  mTarget = target;
  if (!target) return;
  // An effector bound outside a room's description is a description of its own.
  if (!mKeyBudgetShared) ShareRandomKeyBudget({this}, [this] { return mElementBytes; });
  CaptureStartValues();
  mBoundValues.clear();
  for (int track : mTracksList) mBoundValues.push_back(ReadTargetValue(track));
  mRelativeBases = mBoundValues;
  mBaseOnMoves.assign(mTracksList.size(), false);
  for (bool& shown : mShown) shown = false;
  Generate();
  if (mPlay) Start();
}

bool TRandomEffector::IsRelativeMoveKey(int track, size_t k) const {
  if (!mRelative || track < 0 || track >= kEffTrackCount) return false;
  const int64_t entries = mListedCount[track];
  if (entries <= 0) return false;
  const TKeyframeTrack& t = mTracks[track].mTrack;
  const size_t keys = std::min(t.mValues.size(), t.mTimes.size());
  if (k >= keys) return false;
  // The description's own keys come first and are no moves. Behind them the track holds whole
  // sequences (a second binding appends one behind the first): per entry a start key first, then
  // two keys for each change, the entries' keys side by side.
  const uint64_t block = static_cast<uint64_t>(entries) * (1 + 2 * static_cast<uint64_t>(mChanges));
  const uint64_t front = mOwnKeys[track];
  if (k < front) return false;
  const uint64_t j = (k - front) % block;
  if (j < static_cast<uint64_t>(entries)) return false;  // the start keys
  const uint64_t change = (j - static_cast<uint64_t>(entries)) / (2 * static_cast<uint64_t>(entries));
  // With rts the last change returns to the start value.
  return !(mRts && change + 1 == static_cast<uint64_t>(mChanges));
}

bool TRandomEffector::TrackOnRelativeMoves(int track) const {
  const TKeyframeTrack& t = mTracks[track].mTrack;
  if (t.mIndex < 0) return false;
  const size_t i = static_cast<size_t>(t.mIndex);
  const TValueAnimator& a = t.mAnimator;
  if (!a.mRunning) {
    // At rest: on the key its last pass ended at.
    return IsRelativeMoveKey(track, i) && i < t.mValues.size() && a.mCurrent == t.mValues[i];
  }
  // On the segment from key i to key i + 1: a key it has not left yet, or is under way to.
  return IsRelativeMoveKey(track, i) && (a.mElapsed <= 0.0f || IsRelativeMoveKey(track, i + 1));
}

void TRandomEffector::TakeRelativeBases() {
  mRelativeBases.clear();
  mBaseOnMoves.resize(mTracksList.size(), false);
  for (size_t i = 0; i < mTracksList.size(); ++i) {
    const int track = mTracksList[i];
    // The base is where the object is now. One place is not read: the effector's own relative
    // moves drawn around a base that was itself read off its moves. Read there too, sequence after
    // sequence, the bases would build on each other and carry the object off without end (a
    // sequence that ends on its moves does so every time: without rts its last move is one; with
    // rts a quick last move not made yet, or looping tracks run on into their next pass). So a
    // base read off the moves is read once: where the sequence drawn around it leaves the object on
    // its moves again, the next base is where the sequence brings the object back, the start value
    // with rts, else where the object was bound, and the one after that is read again. Back at its
    // start value, on its way back, or put elsewhere by others, the object is not on its moves.
    const float now = ReadTargetValue(track);
    const bool onMoves = mShown[track] && mShownOnMoves[track] && now == mShownValue[track];
    if (onMoves && mBaseOnMoves[i]) {
      const std::vector<float>& back = mRts ? mStartValues : mBoundValues;
      mRelativeBases.push_back(i < back.size() ? back[i] : 0.0f);
      mBaseOnMoves[i] = false;
    } else {
      mRelativeBases.push_back(now);
      mBaseOnMoves[i] = onMoves;
    }
  }
}

void TRandomEffector::CaptureStartValues() {
  for (int track : mTracksList) mStartValues.push_back(ReadTargetValue(track));
}

void TRandomEffector::Generate() {
  const float hold = mTbc + RandomUnit() * mTbcd;
  const float holdLast = mTbr + RandomUnit() * mTbrd;
  for (int64_t& count : mListedCount) count = 0;
  for (int track : mTracksList) ++mListedCount[track];
  auto startValue = [this](size_t i) { return i < mStartValues.size() ? mStartValues[i] : 0.0f; };
  auto relativeBase = [this](size_t i) { return i < mRelativeBases.size() ? mRelativeBases[i] : 0.0f; };
  float total = 0.0f;
  if (mRst) total = holdLast;
  for (size_t i = 0; i < mTracksList.size(); ++i) AddKey(mTracksList[i], total, startValue(i));
  for (int32_t c = 0; c < mChanges; ++c) {
    const bool last = c == mChanges - 1;
    total += mDt + RandomUnit() * mDtd;
    const float pause = last ? holdLast : hold;
    for (size_t i = 0; i < mTracksList.size(); ++i) {
      const std::pair<float, float> range = PairAt(mRanges, i);
      float v;
      if (last && mRts) {
        v = startValue(i);
      } else if (!mRelative) {
        v = range.first + RandomUnit() * (range.second - range.first);
      } else {
        // Offsets from the target's value (see TakeRelativeBases).
        const float base = relativeBase(i);
        const float low = base + range.first;
        const float high = base + range.second;
        v = low + RandomUnit() * (high - low);
      }
      AddKey(mTracksList[i], total, v);
      AddKey(mTracksList[i], total + pause, v);
    }
    total += pause;
  }
  mTotalTime = total;
}

void TRandomEffector::Start() {
  TEffector::Start();
  if (mRegen && mTotalTime > 0.0f) mRegenTimer.Start(mTotalTime);
}

void TRandomEffector::Update(float dt) {
  // What this update leaves in the target, for the next sequence's relative bases: x is written
  // with the value its track had before the step, the other tracks with the value after it.
  bool writes[kEffTrackCount] = {};
  bool xOnMoves = false;
  if (mRelative && mPlay && mTarget) {
    for (int i = 0; i < kEffTrackCount; ++i) writes[i] = mListedCount[i] > 0 && mTracks[i].mActive;
    if (writes[kEffTrackX]) xOnMoves = TrackOnRelativeMoves(kEffTrackX);
  }
  TEffector::Update(dt);
  for (int i = 0; i < kEffTrackCount; ++i) {
    if (!writes[i] || !mTarget) continue;
    mShown[i] = true;
    mShownValue[i] = ReadTargetValue(i);
    mShownOnMoves[i] = i == kEffTrackX ? xOnMoves : TrackOnRelativeMoves(i);
  }
  // The countdown runs whether the effector plays or not: a stopped one starts again with its
  // next sequence.
  if (!mRegenTimer.mRunning) return;
  mRegenTimer.mElapsed += dt;
  if (mRegenTimer.mElapsed < mRegenTimer.mDuration) return;
  mRegenTimer.mRunning = false;
  TakeRelativeBases();
  BeforeRegenerate();
  TEffector::Stop();
  ClearKeys();
  for (size_t& own : mOwnKeys) own = 0;
  Generate();
  Start();
}

void TRandomEffector::CopyRandomFrom(const TRandomEffector& other) {
  CopyFrom(other);
  mTracksList = other.mTracksList;
  mRanges = other.mRanges;
  mStartValues = other.mStartValues;
  mBoundValues = other.mBoundValues;
  mRelativeBases = other.mRelativeBases;
  mBaseOnMoves = other.mBaseOnMoves;
  std::copy(other.mShown, other.mShown + kEffTrackCount, mShown);
  std::copy(other.mShownValue, other.mShownValue + kEffTrackCount, mShownValue);
  std::copy(other.mShownOnMoves, other.mShownOnMoves + kEffTrackCount, mShownOnMoves);
  std::copy(other.mListedCount, other.mListedCount + kEffTrackCount, mListedCount);
  std::copy(other.mOwnKeys, other.mOwnKeys + kEffTrackCount, mOwnKeys);
  mChanges = other.mChanges;
  mRegen = other.mRegen;
  mRts = other.mRts;
  mRelative = other.mRelative;
  mRst = other.mRst;
  mTbc = other.mTbc;
  mTbcd = other.mTbcd;
  mTbr = other.mTbr;
  mTbrd = other.mTbrd;
  mDt = other.mDt;
  mDtd = other.mDtd;
  mRegenTimer.mDuration = other.mRegenTimer.mDuration;
  mRegenTimer.mElapsed = other.mRegenTimer.mElapsed;
  mRegenTimer.mRunning = other.mRegenTimer.mRunning;
  mTotalTime = other.mTotalTime;
  mElementBytes = other.mElementBytes;
  mKeyBudgetShared = other.mKeyBudgetShared;
}

TEffector* TRandomEffector::Clone() {
  auto* copy = new TRandomEffector();
  copy->CopyRandomFrom(*this);
  return copy;
}

TRandomEffectorOwnSV::TRandomEffectorOwnSV() { mChanges = 1; }

void TRandomEffectorOwnSV::LoadFromXml(const TiXmlElement* element) {
  TRandomEffector::LoadFromXml(element);
  ReadPairList(element, "sminmax", mStartRanges);
}

void TRandomEffectorOwnSV::CaptureStartValues() {
  mStartValues.clear();
  for (size_t i = 0; i < mTracksList.size(); ++i) {
    const std::pair<float, float> range = PairAt(mStartRanges, i);
    mStartValues.push_back(range.first + RandomUnit() * (range.second - range.first));
  }
}

void TRandomEffectorOwnSV::BeforeRegenerate() { CaptureStartValues(); }

TEffector* TRandomEffectorOwnSV::Clone() {
  auto* copy = new TRandomEffectorOwnSV();
  copy->CopyRandomFrom(*this);
  copy->mStartRanges = mStartRanges;
  return copy;
}

int64_t DescriptionBytes(const TiXmlNode* root) {
  // Walked without recursion: a description may nest as deep as it likes.
  int64_t bytes = 0;
  const TiXmlNode* node = root;
  while (node) {
    const TiXmlElement* element = node->ToElement();
    bytes += element ? ElementBytes(element) : static_cast<int64_t>(std::strlen(node->Value()));
    if (node->FirstChild()) {
      node = node->FirstChild();
      continue;
    }
    while (node && node != root && !node->NextSibling()) node = node->Parent();
    node = node && node != root ? node->NextSibling() : nullptr;
  }
  return bytes;
}

void ShareRandomKeyBudget(const std::vector<TRandomEffector*>& effectors,
                          const std::function<int64_t()>& descriptionBytes) {
  // What each sequence asks for: one start key and two keys a change on every listed track. An
  // ask past `cap` is counted as just past it: it is cut either way.
  struct Ask {
    TRandomEffector* effector;
    int64_t tracks;
    int64_t keys;
  };
  for (TRandomEffector* effector : effectors) effector->mKeyBudgetShared = true;
  std::vector<Ask> asks;
  auto gather = [&asks, &effectors](int64_t cap) {
    asks.clear();
    int64_t total = 0;
    for (TRandomEffector* effector : effectors) {
      const int64_t tracks = static_cast<int64_t>(effector->mTracksList.size());
      if (tracks == 0) continue;
      const int64_t perTrack = 1 + 2 * static_cast<int64_t>(effector->mChanges);
      const int64_t keys = perTrack > (cap + 1) / tracks ? cap + 1 : tracks * perTrack;
      asks.push_back({effector, tracks, keys});
      total = std::min(total + keys, cap + 1);
    }
    return total <= cap;
  };
  if (gather(kRandomKeyBudget)) return;
  const int64_t budget = kRandomKeyBudget + descriptionBytes();
  if (gather(budget)) return;
  std::stable_sort(asks.begin(), asks.end(), [](const Ask& a, const Ask& b) { return a.keys < b.keys; });
  // The smaller asks are met whole; the larger ones share what is left, each the same number of
  // keys.
  int64_t left = budget;
  for (size_t i = 0; i < asks.size(); ++i) {
    const int64_t share = left / static_cast<int64_t>(asks.size() - i);
    if (asks[i].keys <= share) {
      left -= asks[i].keys;
      continue;
    }
    for (size_t j = i; j < asks.size(); ++j) {
      TRandomEffector* effector = asks[j].effector;
      if (share < asks[j].tracks) {
        // Every listed track takes a start key: a share too small for them all keeps the first
        // tracks it holds, without moves.
        SceneDebugLog("random effector %s: %lld tracks cut to %lld, without changes",
                      effector->GetName().c_str(), static_cast<long long>(asks[j].tracks),
                      static_cast<long long>(share));
        const std::vector<int>& listed = effector->mTracksList;
        effector->mTracksList =
            std::vector<int>(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(share));
        effector->mChanges = 0;
        continue;
      }
      const int64_t most = std::max<int64_t>(0, (share / asks[j].tracks - 1) / 2);
      SceneDebugLog("random effector %s: %d changes cut to %lld", effector->GetName().c_str(),
                    effector->mChanges, static_cast<long long>(most));
      effector->mChanges = static_cast<int32_t>(most);
    }
    break;
  }
}
