// TSimpleTextSelected: a name slot of the player selection window. A text label that takes its
// over colour while the pointer is on it and it is not selected, and that shows a filled
// background while selected; an outline in its frame colour is drawn when one is set. Unlike a
// plain label it plays no sounds, changes no cursor and keeps no hover state: the colours tell
// everything.
#pragma once

#include "app/TFloatColor.h"
#include "widgets/TSimpleTextImage.h"

class TUITextSelected;

class TSimpleTextSelected : public TSimpleTextImage {
 public:
  ~TSimpleTextSelected() override;

  // Background (while selected, when set), outline (when set), then the text in the current
  // text colour.
  void DrawContent() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;

  // The label's initialisation, then the slot colours.
  void InitFromDescription(const TUITextSelected* box);
  // Selects or deselects the slot and gives the text the matching colour.
  void SetSelected(bool selected);

  TFloatColor mBackColor;
  TFloatColor mFrameColor;
  TFloatColor mSelectedColor;
  TFloatColor mNormalColor;
  bool mSelected = false;
};
