// "parent_signal": an effector whose track ends reach the parent of its scene-object target
// rather than the target itself (for children whose parent must hear them).
#pragma once

#include "scene/TEffector.h"

class TParentSignalEffector : public TEffector {
 public:
  void Signal(int track) override;
  TEffector* Clone() override;
};
