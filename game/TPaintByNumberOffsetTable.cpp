#include "game/TPaintByNumberOffsetTable.h"

#include <algorithm>

TPaintByNumberOffsetTable::TPaintByNumberOffsetTable() {
  mPointImage.Load("textures/gui/gamescreen/tablepoint");
  mBackImage.Load("textures/gui/gamescreen/tableback");
}

TPaintByNumberOffsetTable::~TPaintByNumberOffsetTable() = default;

void TPaintByNumberOffsetTable::SetPosition(float x, float y, bool posIsCenter) {
  DrawObject::SetPosition(x, y, posIsCenter);
  RefPtr<TTexture> back = mBackImage.GetTexture();
  SetWidth(back ? static_cast<int32_t>(back->GetWidth()) : 0);
  SetHeight(back ? static_cast<int32_t>(back->GetHeight()) : 0);
  Reset();
}

void TPaintByNumberOffsetTable::Reset() {
  const float width = static_cast<float>(GetWidth());
  const float height = static_cast<float>(GetHeight());
  // The middle is taken in screen units, so an odd size rounds the same way at every place.
  mPointOffsetX = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(width * 0.5f + mX)) - mX);
  mPointOffsetY = static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(height * 0.5f + mY)) - mY);
  if (!mListener) return;
  // Without a back image the frame has no size to divide by; the middle (no pan) is reported.
  float offset[2] = {width > 0.0f ? static_cast<float>(mPointOffsetX) / width : 0.5f,
                     height > 0.0f ? static_cast<float>(mPointOffsetY) / height : 0.5f};
  mListener->OnOffsetChanged(this, offset);
}

void TPaintByNumberOffsetTable::Draw(float alpha) {
  mBackImage.SetPosition(mX, mY, false);
  mBackImage.Draw(alpha);
  mPointImage.SetPosition(mX + static_cast<float>(mPointOffsetX), mY + static_cast<float>(mPointOffsetY),
                          true);
  mPointImage.Draw(alpha);
}

void TPaintByNumberOffsetTable::ShowViewPoint(float fx, float fy) {
  const float width = mBoundsW;
  const float height = mBoundsH;
  mPointOffsetX = static_cast<int32_t>(std::min(std::max(fx, 0.0f), 1.0f) * width);
  mPointOffsetY = static_cast<int32_t>(std::min(std::max(fy, 0.0f), 1.0f) * height);
}
