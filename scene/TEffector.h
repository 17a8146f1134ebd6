// TEffector: animates one target drawable (usually a scene object) along seven keyframe tracks:
// x, y, angle, alpha, uniform scale and the two scale axes. Rooms read effectors from their
// description through the effector factory and bind each to the objects that name it; a
// repeater may restart an effector at random intervals. Start, stop and the end of every track
// are reported to an optional listener; the end of a track also reaches a scene-object target.
//
// Position tracks write the target's stored position: for a scene object that is the position
// its description gives, not the draw position (which adds the draw-type anchor and the
// texture and owner offsets), so objects of every draw type keep still on the axis that a
// track does not drive.
#pragma once

#include <cstdint>
#include <string>

#include "common/SharedPtr.h"
#include "graphics/TKeyframeTrack.h"

class DrawObject;
class TBaseBuffer;
class TEffector;
class TRepeater;
class TiXmlElement;

// Everything a listener may be told; every operation is empty by default.
class TEffectorListener {
 public:
  virtual ~TEffectorListener() = default;
  virtual void OnEffectorStarted(TEffector* effector) { (void)effector; }
  virtual void OnEffectorStopped(TEffector* effector) { (void)effector; }
  virtual void OnEffectorSignal(TEffector* effector, int track) {
    (void)effector;
    (void)track;
  }
};

// Track indices and their key ids in a description.
enum TEffectorTrackIndex : int {
  kEffTrackX = 0,       // "x"
  kEffTrackY = 1,       // "y"
  kEffTrackAngle = 2,   // "a", radians
  kEffTrackAlpha = 3,   // "o"
  kEffTrackScale = 4,   // "s", both axes
  kEffTrackScaleX = 5,  // "sx"
  kEffTrackScaleY = 6,  // "sy"
  kEffTrackCount = 7
};

// The track index of a key id, or -1 for an id that is not one of the seven.
int EffectorTrackIndex(const std::string& id);
// The key id of a track index ("" outside 0..6).
const char* EffectorTrackId(int index);

struct TEffectorTrack {
  bool mActive = false;  // applied in updates
  bool mKeyed = false;   // has keys and advances
  TKeyframeTrack mTrack;
};

class TEffector {
 public:
  TEffector();
  TEffector(const TEffector&) = delete;
  TEffector& operator=(const TEffector&) = delete;

  // Virtual operations, in slot order.
  virtual ~TEffector();
  virtual void Update(float dt);
  virtual void SetTarget(DrawObject* target);
  // Reads what SaveState wrote, byte for byte; a flag byte is true when not 0. A record that
  // runs past the end of the buffer, or whose track or repeater record is damaged, is logged,
  // leaves the effector (and its repeater) as it was and answers false.
  virtual bool LoadState(TBaseBuffer& buffer);
  virtual void LoadFromXml(const TiXmlElement* element);
  virtual void Start();
  virtual void Stop();
  virtual void Signal(int track);
  virtual void ClearKeys();
  // A new effector of the same kind in the same state; the repeater is shared: it starts the
  // original and every copy together.
  virtual TEffector* Clone();
  // play (byte); per track: active, keyed (bytes) and the keyframe track; then the repeater.
  virtual void SaveState(TBaseBuffer& buffer);

  // Copies name, listener, target, loop count, play, every track and shares the repeater (which
  // from then on starts both).
  void CopyFrom(const TEffector& other);

  // Appends a key to a track and marks it keyed (nothing for an index outside 0..6).
  void AddKey(int track, float time, float value);

  const std::string& GetName() const { return mName; }
  void SetName(const std::string& name) { mName = name; }
  DrawObject* GetTarget() const { return mTarget; }
  TEffectorListener* GetListener() const { return mListener; }
  void SetListener(TEffectorListener* listener) { mListener = listener; }
  bool IsPlaying() const { return mPlay; }
  TRepeater* GetRepeater() const { return mRepeater.get(); }
  // Replaces the repeater (null removes it); the old one is released.
  void SetRepeater(TRepeater* repeater);
  // Shares another effector's repeater, which then starts this effector too.
  void ShareRepeater(const SharedPtr<TRepeater>& repeater);
  // Whether this effector's update advances its repeater: the first of the effectors sharing it.
  bool DrivesRepeater() const;

  std::string mName;
  TEffectorListener* mListener = nullptr;  // not owned
  DrawObject* mTarget = nullptr;           // not owned
  int32_t mLoop = -1;                      // repeat count of each track; -1 for ever
  bool mPlay = true;
  TEffectorTrack mTracks[kEffTrackCount];
  SharedPtr<TRepeater> mRepeater;

 protected:
  // Writes a track's value into the target (the table of track effects).
  void ApplyTrack(int index, float value);
};

// The stored position of a drawable: a scene object's own x, y (what its description gives and
// its position operation stores); any other drawable's GetX, GetY.
float EffectorStoredX(DrawObject* target);
float EffectorStoredY(DrawObject* target);
// Places a drawable at a stored position: a scene object through its position operation with
// its children, any other drawable through SetPosition.
void EffectorPlaceTarget(DrawObject* target, float x, float y);

// The effector factory: one process-wide instance made at start-up and deleted at shutdown.
class TBaseEffectorsFactory {
 public:
  virtual ~TBaseEffectorsFactory() = default;
  virtual TEffector* Create(const std::string& type) = 0;
};

class TEffectorsFactory : public TBaseEffectorsFactory {
 public:
  // What CreateEffector makes of the type.
  TEffector* Create(const std::string& type) override;
};

// "" -> TEffector; "cadr", "parent_signal", "random", "randomsv", "trajectory", "showpocket",
// "shake" -> their kinds; anything else -> null. The caller owns the result.
TEffector* CreateEffector(const std::string& type);

// The factory singleton: made on first use (or by CreateEffectorsFactory at start-up, which
// leaves an existing one in place); DeleteEffectorsFactory deletes it and clears the pointer.
TEffectorsFactory* GetEffectorsFactory();
void CreateEffectorsFactory();
void DeleteEffectorsFactory();
