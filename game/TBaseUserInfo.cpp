/*
 * Reads and writes the profile through TBufferBin in this order: a format number, the
 * LoadBase/SaveBase fields, then the LoadExtra/SaveExtra block. A load counts as whole only if
 * every reader succeeds, nothing is read past the end and no byte is left over. Flags live in
 * order in mFlags and also in mFlagIndex, which maps each key to its first position plus a count
 * per value. Every change to mFlags goes through IndexFlag or RebuildFlagIndex so that the two
 * always agree. SaveToFile gives the buffer a check that reads bytes into a separate profile.
 */
#include "game/TBaseUserInfo.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"

namespace {
// The file's format number, 1.0 stored as thousandths.
const int32_t kProfileVersion = 1000;
// The smallest flag on file: two empty strings.
const size_t kMinFlagBytes = 4;
}  // namespace

bool ReadProfileString(TBaseBuffer& buffer, std::string& text) {
  text.clear();
  // Two bytes are needed for the length. Example: a length of 5 with only 3 bytes left fails
  // before any byte is read, leaving text empty.
  if (buffer.Remaining() < 2) return false;
  size_t length = buffer.ReadUInt16();
  if (length > buffer.Remaining()) return false;
  text.reserve(length);
  for (size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(buffer.ReadByte()));
  return true;
}

TBaseUserInfo::TBaseUserInfo() { TBaseUserInfo::Reset(); }

void TBaseUserInfo::Reset() {
  mMusicVolume = 0.4f;
  mSoundVolume = 0.5f;
  mVoiceVolume = 0.5f;
  mThirdVolume = 0.5f;
  mFlags.clear();
  mFlagIndex.clear();
}

void TBaseUserInfo::IndexFlag(size_t position) {
  const TUserFlag& flag = mFlags[position];
  auto key = mFlagIndex.find(flag.key);
  // The first flag seen for a key fixes its position; later flags with the same key only add to
  // the counts.
  if (key == mFlagIndex.end()) key = mFlagIndex.emplace(flag.key, TKeyIndex{position, {}}).first;
  // Counts are kept rather than a set, so a pair stored twice still shows after one copy's value
  // changes.
  ++key->second.values[flag.value];
}

void TBaseUserInfo::RebuildFlagIndex() {
  mFlagIndex.clear();
  // Rebuilding in list order makes first the lowest position for each key.
  for (size_t i = 0; i < mFlags.size(); ++i) IndexFlag(i);
}

void TBaseUserInfo::ReplaceFlags(std::vector<TUserFlag> flags) {
  mFlags = std::move(flags);
  RebuildFlagIndex();
}

bool TBaseUserInfo::LoadFromFile(const std::string& name) {
  TBufferBin buffer;
  if (!buffer.LoadFromFile(name, true, 0)) {
    // A file the player may not read is not damaged: played without, left where it is.
    if (IsUnreadableAt(name)) {
      // errno is copied before logging, which could change it.
      const int why = errno;
      GetLog()->Print("profile %s cannot be read (%s); left as it is", name.c_str(), std::strerror(why));
      return false;
    }
    // A file that is there but fails its check (through a link too), or a folder, a pipe or a
    // link to neither in its place, is kept aside before a save replaces it.
    if (FileExists(name) || IsNonRegularAt(name)) MoveAsideDamaged(name);
    return false;
  }
  buffer.ReadInt32();  // format number
  // The readers run in file order. ReadPastEnd catches a read that ran out of bytes without any
  // reader noticing.
  bool whole = LoadBase(buffer) && LoadExtra(buffer) && !buffer.ReadPastEnd();
  if (!whole) {
    GetLog()->Print("profile %s is damaged; defaults used", name.c_str());
    MoveAsideDamaged(name);
    Reset();
    return false;
  }
  // Left-over bytes give false but keep the fields just read, unlike the damaged case.
  return buffer.Remaining() == 0;
}

bool TBaseUserInfo::SaveToFile(const std::string& name) {
  TBufferBin buffer;
  buffer.WriteInt32(kProfileVersion);
  SaveBase(buffer);
  SaveExtra(buffer);
  // IsProfileFile is passed as the buffer's check on existing bytes before they are overwritten.
  return buffer.SaveToFile(name, true, 0,
                           [this](const std::vector<uint8_t>& bytes) { return IsProfileFile(bytes); });
}

bool TBaseUserInfo::IsProfileFile(const std::vector<uint8_t>& fileBytes) const {
  TBaseUserInfo fresh;
  return fresh.ReadWhole(fileBytes);
}

bool TBaseUserInfo::ReadWhole(const std::vector<uint8_t>& fileBytes) {
  TBufferBin buffer;
  if (!buffer.FromFileBytes(fileBytes, true, 0)) return false;
  // The format number is read only to move past it.
  buffer.ReadInt32();  // format number
  return LoadBase(buffer) && LoadExtra(buffer) && !buffer.ReadPastEnd() && buffer.Remaining() == 0;
}

bool TBaseUserInfo::HasFlag(const std::string& key) const { return mFlagIndex.count(key) != 0; }

bool TBaseUserInfo::HasFlagValue(const std::string& key, const std::string& value) const {
  auto found = mFlagIndex.find(key);
  return found != mFlagIndex.end() && found->second.values.count(value) != 0;
}

void TBaseUserInfo::SetFlag(const std::string& key, const std::string& value) {
  auto found = mFlagIndex.find(key);
  if (found == mFlagIndex.end()) {
    AddFlag(key, value);
    return;
  }
  // The first flag with the key takes the value.
  TKeyIndex& index = found->second;
  TUserFlag& flag = mFlags[index.first];
  // Setting the value a flag already has changes nothing and tells no listener.
  if (flag.value == value) return;
  auto old = index.values.find(flag.value);
  // Example: flags (a,x) and (a,y) index a as first 0, {x:1, y:1}. SetFlag(a, y) changes flag 0 to
  // y, drops x and leaves {y:2}.
  if (--old->second == 0) index.values.erase(old);
  flag.value = value;
  ++index.values[value];
  if (mListener) mListener->OnUserFlagChanged(key, value);
}

void TBaseUserInfo::AddFlag(const std::string& key, const std::string& value) {
  // Only an exact pair is refused; a key already present with another value gets a second flag.
  if (HasFlagValue(key, value)) return;
  mFlags.push_back(TUserFlag{key, value});
  IndexFlag(mFlags.size() - 1);
  if (mListener) mListener->OnUserFlagAdded(key, value);
}

void TBaseUserInfo::AddCollected(int delta) {
  // The sum is done in 64 bits. mCollected at INT_MAX − 1 plus 5 is clamped to INT_MAX, and a
  // negative result is clamped to 0.
  int64_t sum = static_cast<int64_t>(mCollected) + delta;
  if (sum < 0) sum = 0;
  if (sum > std::numeric_limits<int>::max()) sum = std::numeric_limits<int>::max();
  mCollected = static_cast<int>(sum);
}

bool TBaseUserInfo::LoadBase(TBaseBuffer& buffer) {
  // The fields are read in the order SaveBase writes them (music, voice, sound), which is not the
  // members' order.
  mMusicVolume = buffer.ReadFloat();
  mVoiceVolume = buffer.ReadFloat();
  mSoundVolume = buffer.ReadFloat();
  mCollected = buffer.ReadInt32();
  mProfileFlag = buffer.ReadByte();
  mProfileFlag2 = buffer.ReadBool();
  size_t count = buffer.ReadUInt16();
  mFlags.clear();
  mFlagIndex.clear();
  // Each flag takes at least 4 bytes, so a count needing more bytes than remain is refused before
  // resizing. For example, 10 bytes left allow at most 2 flags.
  if (count > buffer.Remaining() / kMinFlagBytes) return false;
  mFlags.resize(count);
  bool read = true;
  for (TUserFlag& flag : mFlags) {
    if (!ReadProfileString(buffer, flag.key) || !ReadProfileString(buffer, flag.value)) {
      read = false;
      break;
    }
  }
  // Whatever was read is what the profile holds, and what its index knows.
  RebuildFlagIndex();
  // When a string fails, the entries not yet read stay as empty key–value pairs and are indexed
  // like the rest.
  return read && !buffer.ReadPastEnd();
}

void TBaseUserInfo::SaveBase(TBaseBuffer& buffer) const {
  buffer.WriteFloat(mMusicVolume);
  buffer.WriteFloat(mVoiceVolume);
  buffer.WriteFloat(mSoundVolume);
  buffer.WriteInt32(mCollected);
  buffer.WriteByte(mProfileFlag);
  buffer.WriteBool(mProfileFlag2);
  // The count field is 16 bits wide; flags beyond it are not kept.
  size_t count = mFlags.size() > 0xFFFF ? 0xFFFF : mFlags.size();
  buffer.WriteUInt16(static_cast<uint16_t>(count));
  for (size_t i = 0; i < count; ++i) {
    buffer.WriteString(mFlags[i].key);
    buffer.WriteString(mFlags[i].value);
  }
}
