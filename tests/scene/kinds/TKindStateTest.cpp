// Saved blocks of the kinds cut short at every length: each is refused as damaged, never read
// past its end, and a whole block still reads back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/Random.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TAnimObjects.h"
#include "scene/kinds/TFlexObjects.h"
#include "scene/kinds/TFrameAnimObjects.h"
#include "scene/kinds/TParticleObject.h"

namespace {

// One kind under test: the name labels failure messages, and make builds a fresh, activated object
// of that kind.
struct Case {
  const char* name;
  std::function<std::unique_ptr<TObject>()> make;
};

// Each built object reseeds the random source with 1 before loading, so every object made from the
// same description starts the same and their saved bytes can be compared.
template <typename T>
std::function<std::unique_ptr<TObject>()> Maker(const char* xml) {
  return [xml]() {
    SeedRand(1);
    std::unique_ptr<TObject> object = kindtest::Load<T>(xml);
    object->Activate(0, 0, 0);
    return object;
  };
}

// Each kind is stepped half a second and then saved, so its block holds state from a run.
TEST(KindStates, EveryCutOfASavedBlockIsRefusedAndTheWholeOneReadsBack) {
  const Case cases[] = {
      {"cadrobj", Maker<TCadrObject>(R"(<object id="a" w="8" h="8" frames="3" tw="24" speed="0.1"/>)")},
      {"timed",
       Maker<TCadrObject>(R"(<object id="a" w="8" h="8" frames="3" tw="24" timed="1" ctime="0.1,0.2"/>)")},
      {"doublescorecounter",
       Maker<TDoubleHOCadrObject>(R"(<object id="a" w="8" h="8" frames="3" tw="24" speed="0.1" time="5"/>)")},
      {"cadritemsobj", Maker<TCadrItemsObject>(R"(<object id="a" speed="0.1" count="-1"/>)")},
      {"anim", Maker<TAnimObject>(R"(<object id="a" frames="2" cadr_width="8" cadr_height="8">
                                     <movedat pause="0.1" endX="9" time="1"/></object>)")},
      {"animlinemover",
       Maker<TLineMovingAnimObject>(R"(<object id="a" frames="2" cadr_width="8" cadr_height="8">
                                     <movedat pause="0.1" endX="9" time="1"/></object>)")},
      {"asterix", Maker<TAsterixObject>(R"(<object id="a"/>)")},
      {"focuser", Maker<TFocuserObject>(R"(<object id="a" alpha="0.5"/>)")},
      {"particle", Maker<TParticleObject>(R"(<object id="a" w="4" h="4"/>)")},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TObject> object = c.make();
    kindtest::Step(*object, 0.5f);
    const std::vector<uint8_t> bytes = kindtest::Saved(*object);
    // n runs from 0 to one short of the full size, so the empty block is tried and the full one is
    // not; a 40-byte block gives 40 refused cuts.
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
      // Each cut goes into a new object, so state left by a refused restore cannot reach the next
      // cut.
      std::unique_ptr<TObject> copy = c.make();
      EXPECT_FALSE(kindtest::Restore(*copy, cut)) << c.name << " cut at " << n << " of " << bytes.size();
    }
    std::unique_ptr<TObject> copy = c.make();
    ASSERT_TRUE(kindtest::Restore(*copy, bytes)) << c.name;
    // Saving the restored copy must give back the same bytes, so reading and writing agree field
    // for field.
    EXPECT_EQ(kindtest::Saved(*copy), bytes) << c.name;
  }
}

}  // namespace
