// TRepeater: restarts an effector again and again after random pauses (a blinking light, a
// bird that flies past now and then). An effector description may hold one "repeater" child;
// the effector keeps the repeater behind a shared handle, advances it from its own update and
// saves it with its own state.
#pragma once

#include <list>
#include <unordered_map>

#include "app/TTimer.h"

class TBaseBuffer;
class TEffector;
class TiXmlElement;

class TRepeater {
 public:
  virtual ~TRepeater() = default;
  virtual void Update(float dt) { (void)dt; }
  virtual void SaveState(TBaseBuffer& buffer) { (void)buffer; }
  // False when the record is cut short; the repeater is then as it was.
  virtual bool LoadState(TBaseBuffer& buffer) {
    (void)buffer;
    return true;
  }
};

// "vartime": a pause of time +- offset between runs; the first pause is stime +- soffset. A
// pause of 0 or less restarts the effector on the next update.
//
// Copies of an effector share its repeater: the repeater then starts every effector that
// shares it, all at once, and counts its pause once per frame (driven by the first of them).
class TVariousTimeRepeater : public TRepeater {
 public:
  TVariousTimeRepeater(const TiXmlElement* element, TEffector* owner);
  void Update(float dt) override;
  // The pause's duration (int32 thousandths) and the running byte: 5 bytes. Elapsed time is
  // not saved; a load keeps counting from the elapsed time the repeater had.
  void SaveState(TBaseBuffer& buffer) override;
  bool LoadState(TBaseBuffer& buffer) override;

  // Draws a pause in [middle - half, middle + half) from the engine's generator and starts
  // the timer with it when it is positive.
  void StartPause(float middle, float half);

  // The effectors that share the repeater, the one it was made for first (not owned). Each
  // is found through an index: a room makes and drops one copy for every object that names
  // the effector.
  void AddOwner(TEffector* effector);
  void RemoveOwner(TEffector* effector);
  // The effector whose update advances the pause: the first owner still there.
  TEffector* GetDriver() const { return mOwners.empty() ? nullptr : mOwners.front(); }

  // In the order they came.
  std::list<TEffector*> mOwners;
  std::unordered_map<const TEffector*, std::list<TEffector*>::iterator> mOwnerAt;
  TTimer mTimer;
  float mTime = 0.0f;
  float mOffset = 0.0f;
  float mSTime = 0.0f;
  float mSOffset = 0.0f;
};

// A new repeater for the element's "type" ("vartime" when absent), or null for another type
// or a null element. The caller holds it through the effector's shared handle.
TRepeater* CreateRepeater(const TiXmlElement* element, TEffector* owner);
