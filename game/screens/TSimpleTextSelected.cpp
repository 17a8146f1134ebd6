#include "game/screens/TSimpleTextSelected.h"

#include "app/TRenderer.h"
#include "game/screens/TUITextSelected.h"

TSimpleTextSelected::~TSimpleTextSelected() = default;

void TSimpleTextSelected::DrawContent() {
  if (!mShown) return;
  const int x = GetX() + mDrawOriginX;
  const int y = GetY() + mDrawOriginY;
  TRenderer* renderer = GetRenderer();
  if (renderer && mSelected && IsColorSet(mBackColor) && x >= 0 && y >= 0)
    renderer->FillRect(SDL_Rect{x, y, GetWidth(), GetHeight()}, mBackColor);
  if (IsColorSet(mFrameColor)) DrawRectOutline(x, y, GetWidth(), GetHeight(), mFrameColor);
  // The label draws its hover colour while hovered; the slot shows its own current colour.
  const bool hovered = mHovered;
  mHovered = false;
  TSimpleTextImage::DrawContent();
  mHovered = hovered;
}

void TSimpleTextSelected::OnMouseEnter() {
  // The window manager marks the window hovered before telling it; a slot keeps no hover.
  mHovered = false;
  if (!mSelected) mColor = mHoverColor;
}

void TSimpleTextSelected::OnMouseLeave() {
  mHovered = false;
  if (!mSelected) mColor = mNormalColor;
}

void TSimpleTextSelected::InitFromDescription(const TUITextSelected* box) {
  if (!box) return;
  TSimpleTextImage::InitFromDescription(box);
  mHoverColor = box->mColors.over;
  mBackColor = box->mColors.back;
  mSelectedColor = box->mColors.selected;
  mNormalColor = box->mColors.normal;
  mFrameColor = box->mColors.frame;
}

void TSimpleTextSelected::SetSelected(bool selected) {
  mSelected = selected;
  mColor = selected ? mSelectedColor : mNormalColor;
}
