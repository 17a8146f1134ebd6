// Containers and mouse groups: kinds that arrange child objects and decide how pointer events
// reach them.
//   "transp"        TTransparentObject  (40) offers pointer events to its children, last first
//   "group"         TGroupObject        (42) also passes activation, locking, visibility, hints
//                                            and its cursor on to its children
//   "fgroup"        TFoudedGroupObject  (42) runs its index-0 lists once every child is used up
//   "bring_to_top"  TBringToTopObject   (41) raises the clicked child to the end of the list
//   "me_group"      TMouseEventsGroup   (55) offers every event to every child
//   "mouse_enter"   TMouseEnterObject   (84) shows its first child while the pointer is over it
// None of them saves anything beyond the common object block.
#pragma once

#include "scene/TObject.h"

class TTransparentObject : public TObject {
 public:
  int32_t GetType() override { return 40; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;

 protected:
  // The children from the last to the first; true as soon as one takes the event.
  bool RouteClickToChildren(const TObjectMouseEvent& event);
};

class TGroupObject : public TTransparentObject {
 public:
  void SetVisible(bool visible) override;
  int32_t GetType() override { return 42; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void OnLoaded() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void Unlock() override;
  void Lock() override;
  void CollectHintObjects(std::vector<TObject*>& list) override;
};

class TFoudedGroupObject : public TGroupObject {
 public:
  bool OnClick(const TObjectMouseEvent& event) override;
};

class TBringToTopObject : public TTransparentObject {
 public:
  int32_t GetType() override { return 41; }
  bool OnClick(const TObjectMouseEvent& event) override;
};

class TMouseEventsGroup : public TObject {
 public:
  int32_t GetType() override { return 55; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
};

class TMouseEnterObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 84; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnLoaded() override;
  void PlayMouseEnterSound(int32_t x, int32_t y) override;
  void PlayMouseLeaveSound(int32_t x, int32_t y) override;
  void ApplyClick(const TObjectMouseEvent& event) override;

  bool mSelect = false;
  bool mCanSelect = false;
  bool mOver = false;
};
