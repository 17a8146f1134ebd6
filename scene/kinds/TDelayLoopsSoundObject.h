// "delay_loops_sound": TDelayLoopsSoundObject (kind 62). Plays one named sound again and again
// with a list of waits between the plays ("delays", seconds): after activation it waits the
// first delay, plays, waits the next, plays again, down the list. At the end it starts over
// ("loop" -1) or runs its after-event actions of index 0. A delay of 0 or less ends the chain.
// Nothing is saved beyond the common block: a restored room does not resume a chain.
#pragma once

#include <vector>

#include "app/TTimer.h"
#include "scene/TObject.h"

class TDelayLoopsSoundObject : public TObject, public TTimerListener {
 public:
  TDelayLoopsSoundObject();

  bool Update(float seconds) override;
  void Restart() override;
  int32_t GetType() override { return 62; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnTimerDone() override;

  std::vector<float> mDelays;
  size_t mNextDelay = 0;
  std::string mSound;
  TTimer mTimer;
  int32_t mLoop = 1;
};
