// The shipped main menu room: its decoration kinds are made by the factory from the room's own
// description and pictures, and each one visibly moves.
#include <SDL.h>

#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/kinds/TCloudsObject.h"
#include "scene/kinds/TFlexObjects.h"
#include "scene/kinds/TFrameAnimObjects.h"
#include "scene/kinds/TMorphObjects.h"
#include "scene/kinds/TParticleObject.h"
#include "scene/kinds/TUVObjects.h"

namespace {

// How many pixels of the rectangle differ between two captures.
int Changed(SDL_Surface* a, SDL_Surface* b, int x0, int y0, int w, int h) {
  int changed = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      const uint32_t* pa = static_cast<const uint32_t*>(a->pixels) + y * (a->pitch / 4) + x;
      const uint32_t* pb = static_cast<const uint32_t*>(b->pixels) + y * (b->pitch / 4) + x;
      if (*pa != *pb) ++changed;
    }
  return changed;
}

}  // namespace

class ShippedMainMenuKinds : public RoomTest {
 protected:
  template <typename T>
  T* Kind(const char* id) {
    TObject* object = mRunner->GetRoom()->FindObject(id);
    return dynamic_cast<T*>(object);
  }
};

TEST_F(ShippedMainMenuKinds, EveryDecorationKindIsMadeAndMoves) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_EQ(mRunner->LoadRoomAsset("mainmenu.xml"), 0);
  EXPECT_FALSE(HasDebugLine("unknown object type"));
  auto* left = Kind<TCloudsObject>("clouds_left");
  auto* right = Kind<TCloudsObject>("clouds_right");
  auto* glow = Kind<TLightObject>("star_glow");
  auto* wheel = Kind<TCadrObject>("wheel");
  auto* tile = Kind<TMorphingObject>("tile");
  auto* stripes = Kind<TUVSpinObject>("stripes");
  auto* sparkles = Kind<TParticleObject>("sparkles");
  ASSERT_TRUE(left && right && glow && wheel && tile && stripes && sparkles);
  ASSERT_NE(mRunner->GetRoom()->FindObject("burst"), nullptr);
  ASSERT_NE(mRunner->GetRoom()->FindObject("chime"), nullptr);
  // Every picture the kinds name is there.
  EXPECT_TRUE(left->mLayers[0].GetTexture() && left->mLayers[1].GetTexture());
  EXPECT_TRUE(wheel->mAnim.HasTexture());
  EXPECT_TRUE(tile->mMorph.GetTexture() && tile->GetImage()->GetTexture());
  EXPECT_TRUE(stripes->GetImage()->GetTexture());

  ASSERT_EQ(Run("wait 1"), 0);
  SDL_Surface* before = mRunner->Capture();
  EXPECT_NE(sparkles->mSystem, nullptr);
  const float glowAlpha = glow->mAlpha;
  ASSERT_EQ(Run("wait 1.5"), 0);
  SDL_Surface* after = mRunner->Capture();
  ASSERT_TRUE(before && after);
  EXPECT_GT(Changed(before, after, 0, 0, 470, 150), 50);    // left clouds
  EXPECT_GT(Changed(before, after, 896, 0, 470, 150), 50);  // right clouds and sparkles
  EXPECT_GT(Changed(before, after, 300, 710, 48, 48), 50);  // wheel
  EXPECT_GT(Changed(before, after, 414, 714, 40, 40), 50);  // tile
  EXPECT_GT(Changed(before, after, 910, 714, 40, 40), 50);  // stripes
  EXPECT_NE(glow->mAlpha, glowAlpha);
  SDL_FreeSurface(before);
  SDL_FreeSurface(after);
  ASSERT_EQ(Run("wait 5"), 0);
  EXPECT_EQ(LinesStarting("sound sound menuchime").size(), 1u);  // the chime's first delay is 7 s
}
