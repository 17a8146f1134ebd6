// "multytool": an object whose children each wait for a tool of their own. A tool applied to
// the object goes to the first child that names it and has not had its tool yet ("keeporder":
// only in child order; "checkcoords": only a child under the pointer). Once every child that
// names a tool has had it, the object is complete and runs its own tool step. With "group" the
// object passes clicks and pointer events on to its children instead, and never completes.
// Saved state: the common block, then one byte: complete.
#pragma once

#include <string>

#include "scene/TObject.h"

class TMultyToolObject : public TObject {
 public:
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  // The object's reset of its state: not complete, no coordinates rule, no group mode.
  void ResetAnimation() override;
  bool HasToolRules() override;
  bool CanApplyTool(TTool* tool) override;
  TObjectRect GetRect() override;
  // Complete: every child that names a tool has had it (never in group mode).
  bool IsDone() override;
  bool IsComplete() { return IsDone(); }

  // The first child, in order, that names the tool and has not had its tool; with
  // "checkcoords" it must also contain the point. Null when none.
  TObject* FindChildForTool(const std::string& toolName, int32_t x, int32_t y);

  bool mComplete = false;
  bool mKeepOrder = false;
  bool mCheckCoords = false;
  bool mGroup = false;
};

namespace multytool {
// The child-tool rules the multi-tool object and the weight scale share.
bool HasToolRules(TObject& object);
bool CanApplyTool(TObject& object, TTool* tool, bool keepOrder);
// A zero-size object's rectangle is the union of its children's, started from {0, 0, 0, 0}.
TObjectRect GetBounds(TObject& object);
}  // namespace multytool
