// The player's profile, base half: sound volumes, named flags and a few stored values, and
// the profile file "user:user%d":
//
//   CRC-32 (start 0) | int32 1000 | music, voice, sound volume (float) | int32 collected |
//   byte flag | bool flag2 | u16 n | n x (key string, value string) | extra block (TUserInfo)
//
// Floats are int32 thousandths, strings a u16 length and their bytes, all little-endian.
//
// The flags keep an index of their keys and pairs beside the list, changed only by the
// profile's own operations, so a flag is found, added or changed at the same cost whatever the
// profile holds; the list keeps its order, which is the order saved.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class TBaseBuffer;

struct TUserFlag {
  std::string key;
  std::string value;
};

class TBaseUserInfoListener {
 public:
  virtual ~TBaseUserInfoListener() = default;
  virtual void OnUserFlagAdded(const std::string& key, const std::string& value) {
    (void)key;
    (void)value;
  }
  virtual void OnUserFlagChanged(const std::string& key, const std::string& value) {
    (void)key;
    (void)value;
  }
  // The difficulty values changed; the difficulty window sends it after a preset was chosen.
  virtual void OnSettingsChanged() {}
};

class TBaseUserInfo {
 public:
  TBaseUserInfo();
  virtual ~TBaseUserInfo() = default;

  // False when the file cannot be read, its check value fails or its contents are damaged
  // (logged; a damaged profile is reset to its defaults and its file kept aside as
  // "<name>.damaged"), and when bytes are left over after the last field (the fields are read
  // all the same). A file the player may not read is not damaged: logged, left where it is, and
  // this profile left as it was.
  virtual bool LoadFromFile(const std::string& name);
  // The save's own result: false (logged) when the file could not be written. A link in the
  // file's place is written through only to a whole profile (IsProfileFile).
  virtual bool SaveToFile(const std::string& name);
  // Whether a file's bytes read whole as a profile of this kind: the check value, every field,
  // no byte left over. Read into a fresh profile; this one is not touched.
  virtual bool IsProfileFile(const std::vector<uint8_t>& fileBytes) const;
  virtual bool HasFlag(const std::string& key) const;
  virtual bool HasFlagValue(const std::string& key, const std::string& value) const;
  virtual void SetFlag(const std::string& key, const std::string& value);
  virtual void AddFlag(const std::string& key, const std::string& value);
  virtual void Clear() { Reset(); }
  virtual void Reset();
  virtual void AddCollected(int delta);
  virtual void SetStoredFlag() { mProfileFlag = 1; }
  // Readers return false when the bytes cannot be this profile's (a count or length past
  // the end, a value outside its table).
  virtual bool LoadBase(TBaseBuffer& buffer);
  virtual void SaveBase(TBaseBuffer& buffer) const;
  virtual bool LoadExtra(TBaseBuffer& buffer) {
    (void)buffer;
    return true;
  }
  virtual void SaveExtra(TBaseBuffer& buffer) const { (void)buffer; }
  // Reads a profile file's bytes into this profile: true only when they read whole.
  bool ReadWhole(const std::vector<uint8_t>& fileBytes);
  // The flags in insertion order (a key may appear with several values, a pair more than once
  // when a file holds it so).
  const std::vector<TUserFlag>& GetFlags() const { return mFlags; }
  // Puts a whole list in place of the flags, no listener told (a tool or a test that edits a
  // copy).
  void ReplaceFlags(std::vector<TUserFlag> flags);

  unsigned char mProfileFlag = 0;
  TBaseUserInfoListener* mListener = nullptr;  // not owned
  float mMusicVolume = 0.4f;
  float mSoundVolume = 0.5f;  // sound group 0
  float mVoiceVolume = 0.5f;  // sound group 1
  float mThirdVolume = 0.5f;  // sound group 2; not saved
  bool mProfileFlag2 = false;
  int mCollected = 0;

 private:
  // What the index knows of one key: where its first flag is, and how many flags hold it with
  // each value.
  struct TKeyIndex {
    size_t first = 0;
    std::unordered_map<std::string, size_t> values;
  };
  void IndexFlag(size_t position);
  void RebuildFlagIndex();

  std::vector<TUserFlag> mFlags;
  std::unordered_map<std::string, TKeyIndex> mFlagIndex;
};

// A string of the profile file: u16 length, then the bytes. False when the length runs past
// the end of the data.
bool ReadProfileString(TBaseBuffer& buffer, std::string& text);
