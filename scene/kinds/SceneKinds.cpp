/*
 * Ties the type names used in scene descriptions to object kinds. One table lists each name with a
 * number, a class name and a creator. RegisterSceneKinds copies every row that has a creator into
 * an object factory, leaving names the factory already has alone. A static initializer hands that
 * function to AddObjectKindsRegistrar when the program loads. FindSceneKindRow looks up a row by
 * name, including the four rows without a creator, which exist only for lookup.
 */
#include "scene/kinds/SceneKinds.h"

#include <cstring>
#include <new>

#include "scene/kinds/TAnimObjects.h"
#include "scene/kinds/TBalanceObject.h"
#include "scene/kinds/TChangeOnObjects.h"
#include "scene/kinds/TMultyToolObject.h"
#include "scene/kinds/TPlacesObjects.h"
#include "scene/kinds/TWeightObjects.h"
#include "scene/kinds/TBallDropObjects.h"
#include "scene/kinds/TBallShooterObject.h"
#include "scene/kinds/TCaseLockObjects.h"
#include "scene/kinds/TBlendingObject.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TCloudsObject.h"
#include "scene/kinds/TContainerObjects.h"
#include "scene/kinds/TDelayLoopsSoundObject.h"
#include "scene/kinds/TFlexObjects.h"
#include "scene/kinds/TFrameAnimObjects.h"
#include "scene/kinds/TLabyrinthObject.h"
#include "scene/kinds/TMorphObjects.h"
#include "scene/kinds/TMoverObjects.h"
#include "scene/kinds/TParticleObject.h"
#include "scene/kinds/TRotatorObject.h"
#include "scene/kinds/TSliderObjects.h"
#include "scene/kinds/TPushButtonObjects.h"
#include "scene/kinds/TShapeObjects.h"
#include "scene/kinds/TSpinnerObjects.h"
#include "scene/kinds/TTagObject.h"
#include "scene/kinds/TUVObjects.h"
#include "scene/kinds/TGhostObjects.h"
#include "scene/kinds/TPeripheryObjects.h"
#include "scene/kinds/TSignalObjects.h"
#include "scene/kinds/TTextObjects.h"
#include "scene/kinds/TVideoObject.h"

namespace {
// Builds one object of kind T for the factory. T* converts implicitly to TObject*, so each T in
// the table must derive from TObject.
template <typename T>
TObject* Make() {
  // Nothrow new returns null on allocation failure instead of throwing, so the factory's caller
  // gets null. An exception from T's own constructor still propagates.
  return new (std::nothrow) T();
}

// Every program that links this library gets its kinds in the global factory, whether or not
// it calls RegisterSceneKinds (the build keeps this file linked through the symbol below).
const bool kKindsRegistrarAdded = (AddObjectKindsRegistrar(&RegisterSceneKinds), true);
}  // namespace

// An unmangled name that a build can refer to so this file is kept. It returns the flag, which is
// true after this file's static initialization. Read before that, it is still zero-initialized and
// false.
extern "C" bool VendiraSceneKindsLinked() { return kKindsRegistrarAdded; }

// A function-local static is built on the first call, so the table exists even when the call comes
// from another file's static initializer. Each type name appears once. Several names share both a
// number and a class ("places_handle_object" and "places_handle_object2", "light_obj" and
// "fading_video"). Others share a number with different classes ("group" and "fgroup" at 42,
// "morph_obj" and "double_morph_obj" at 51). Several rows carry 0, as the base "" row does. A new
// kind needs its header included above and a row with a unique name here.
const std::vector<TSceneKindRow>& GetSceneKindTable() {
  // The scene framework's own kinds ("", "switcher", "hidden", "doublescore") are the object
  // factory's from its start; their rows are here for the numbers only.
  static const std::vector<TSceneKindRow> table = {
      {"", 0, "TObject", nullptr},
      {"switcher", 2, "TSwitcherObject", nullptr},
      {"hidden", 1, "THiddenObject", nullptr},
      {"mover", 0, "TMoverObject", &Make<TMoverObject>},
      {"arc_mover", 13, "TArcMoverObject", &Make<TArcMoverObject>},
      {"shutter_object", 34, "TShutterObject", &Make<TShutterObject>},
      {"multytool", 0, "TMultyToolObject", &Make<TMultyToolObject>},
      {"particle", 47, "TParticleObject", &Make<TParticleObject>},
      {"cloud", 0, "TCloudsObject", &Make<TCloudsObject>},
      {"animlinemover", 12, "TLineMovingAnimObject", &Make<TLineMovingAnimObject>},
      {"anim", 11, "TAnimObject", &Make<TAnimObject>},
      {"cadrobj", 18, "TCadrObject", &Make<TCadrObject>},
      {"cadritemsobj", 19, "TCadrItemsObject", &Make<TCadrItemsObject>},
      {"udflex", 25, "TUDFlexibleObject", &Make<TUDFlexibleObject>},
      {"tag_object", 38, "TTagObject", &Make<TTagObject>},
      {"labyrinth_object", 26, "TLabyrinthObject", &Make<TLabyrinthObject>},
      {"balance_object", 15, "TBalanceObject", &Make<TBalanceObject>},
      {"places_object", 33, "TPlacesObject", &Make<TPlacesObject>},
      {"places_handle_object", 32, "TPlacesHandleObject", &Make<TPlacesHandleObject>},
      {"places_handle_object2", 32, "TPlacesHandleObject", &Make<TPlacesHandleObject>},
      {"placesitems_object", 33, "TPlacesItemsObject", &Make<TPlacesItemsObject>},
      {"placesitems_handle_object", 32, "TPlacesItemsHandleObject", &Make<TPlacesItemsHandleObject>},
      {"placesitems_handle_object2", 32, "TPlacesItemsHandleObject", &Make<TPlacesItemsHandleObject>},
      {"ball_shooter_object", 16, "TBallShooterObject", &Make<TBallShooterObject>},
      {"asterix", 14, "TAsterixObject", &Make<TAsterixObject>},
      {"gun_ball", 0, "TGunBallObject", &Make<TGunBallObject>},
      {"moving_clock_arrow", 30, "TMovingClockArrowObject", &Make<TMovingClockArrowObject>},
      {"button_seq_control", 17, "TButtonSequenceControlObject", &Make<TButtonSequenceControlObject>},
      {"light_checkbutton", 27, "TLightCheckButtonObject", &Make<TLightCheckButtonObject>},
      {"light_checkbutton2", 28, "TLCBResetOnUnlockObject", &Make<TLCBResetOnUnlockObject>},
      {"slider", 35, "TSliderObject", &Make<TSliderObject>},
      {"dragslider", 36, "TDragSliderObject", &Make<TDragSliderObject>},
      {"springedobj", 37, "TSpringedObject", &Make<TSpringedObject>},
      {"timer", 0, "TTimerObject", &Make<TTimerObject>},
      {"shape", 45, "TShapeObject", &Make<TShapeObject>},
      {"focuser", 60, "TFocuserObject", &Make<TFocuserObject>},
      {"ghost", 22, "TGhostObject", &Make<TGhostObject>},
      {"infrared", 23, "TInfraredObject", &Make<TInfraredObject>},
      {"clockarrow", 20, "TClockArrowObject", &Make<TClockArrowObject>},
      {"limitedarrow", 29, "TLimitedArrowObject", &Make<TLimitedArrowObject>},
      {"clock", 21, "TClockObject", &Make<TClockObject>},
      {"video", 10, "TVideoObject", &Make<TVideoObject>},
      {"animfile", 39, "TAnimFileObject", &Make<TAnimFileObject>},
      {"transp", 40, "TTransparentObject", &Make<TTransparentObject>},
      {"bring_to_top", 41, "TBringToTopObject", &Make<TBringToTopObject>},
      {"group", 42, "TGroupObject", &Make<TGroupObject>},
      {"fgroup", 42, "TFoudedGroupObject", &Make<TFoudedGroupObject>},
      {"slide_rotator", 43, "TSlideImageRotator", &Make<TSlideImageRotator>},
      {"case_lock", 44, "TCaseLockObject", &Make<TCaseLockObject>},
      {"rotator", 46, "TRotatorObject", &Make<TRotatorObject>},
      {"counter", 48, "TActivateCounter", &Make<TActivateCounter>},
      {"textinfo", 49, "TTextInfoObject", &Make<TTextInfoObject>},
      {"textinfoswitch", 50, "TTextInfoSwitchImageObject", &Make<TTextInfoSwitchImageObject>},
      {"morph_obj", 51, "TMorphingObject", &Make<TMorphingObject>},
      {"double_morph_obj", 51, "TDoubleMorphingObject", &Make<TDoubleMorphingObject>},
      {"morph_obj2", 52, "TMorphingObject2", &Make<TMorphingObject2>},
      {"map_obj", 53, "TMapObject", &Make<TMapObject>},
      {"sound_obj", 54, "TSoundObject", &Make<TSoundObject>},
      {"me_group", 55, "TMouseEventsGroup", &Make<TMouseEventsGroup>},
      {"dialog_obj", 56, "TDialogObject", &Make<TDialogObject>},
      {"uv_obj", 57, "TUVObject", &Make<TUVObject>},
      {"uvspin_obj", 59, "TUVSpinObject", &Make<TUVSpinObject>},
      {"light_obj", 58, "TLightObject", &Make<TLightObject>},
      {"fading_video", 58, "TLightObject", &Make<TLightObject>},
      {"delay_loops_sound", 62, "TDelayLoopsSoundObject", &Make<TDelayLoopsSoundObject>},
      {"blending_obj", 63, "TBlendingObject", &Make<TBlendingObject>},
      {"collection_item", 64, "TCollectionItemObject", &Make<TCollectionItemObject>},
      {"note_collection", 65, "TNoteCollectionObject", &Make<TNoteCollectionObject>},
      {"note_collection_item", 66, "TNoteCollectionItemObject", &Make<TNoteCollectionItemObject>},
      {"doublescore", 67, "TDoubleScoreObject", nullptr},
      {"doublescorecounter", 69, "TDoubleHOCadrObject", &Make<TDoubleHOCadrObject>},
      {"text_obj", 68, "TTextObject", &Make<TTextObject>},
      {"change_on_click", 70, "TChangeOnClickObject", &Make<TChangeOnClickObject>},
      {"change_on_clickp", 71, "TChangeOnClickParentObject", &Make<TChangeOnClickParentObject>},
      {"spinner", 72, "TSpinnerObject", &Make<TSpinnerObject>},
      {"spinner_seq", 73, "TSpinnerSequenceObject", &Make<TSpinnerSequenceObject>},
      {"spinner_echo", 74, "TSpinnerEchoObject", &Make<TSpinnerEchoObject>},
      {"click_button", 75, "TClickButtonObject", &Make<TClickButtonObject>},
      {"change_on_activate", 76, "TChangeOnActivateObject", &Make<TChangeOnActivateObject>},
      {"change_on_activatep", 77, "TChangeOnActivateParentObject", &Make<TChangeOnActivateParentObject>},
      {"finish_video_wrapper", 78, "TFinishVideoWrapperObject", &Make<TFinishVideoWrapperObject>},
      {"conjunct_weight", 79, "TConjunctWeightObject", &Make<TConjunctWeightObject>},
      {"conjunct_weightp", 80, "TConjunctWeightParentObject", &Make<TConjunctWeightParentObject>},
      {"weight_system", 83, "TWeightSystemObject", &Make<TWeightSystemObject>},
      {"weight_part", 82, "TWeightPartObject", &Make<TWeightPartObject>},
      {"seq_show", 0, "TShowSequenceObject", &Make<TShowSequenceObject>},
      {"finder_mover", 0, "TFinderMoverObject", &Make<TFinderMoverObject>},
      {"mouse_enter", 84, "TMouseEnterObject", &Make<TMouseEnterObject>},
      {"target", 85, "TTargetObject", &Make<TTargetObject>},
      {"trajectorymovercadr2", 0, "TrajectoryMoverCadrImage2Object", &Make<TrajectoryMoverCadrImage2Object>},
  };
  // The same vector is returned on every call, so row pointers taken from it stay valid for the
  // program's life.
  return table;
}

// Finds a row by exact, case-sensitive name match in a linear scan. Because names are unique, the
// first match is the only one. "" finds the base row, and "Mover" finds nothing.
const TSceneKindRow* FindSceneKindRow(const char* type) {
  // A null name finds no row instead of being passed to strcmp.
  if (!type) return nullptr;
  for (const TSceneKindRow& row : GetSceneKindTable())
    if (std::strcmp(row.mType, type) == 0) return &row;
  return nullptr;
}

// Registers rows in table order. Rows without a creator are skipped, so the framework's own kinds
// stay as the factory has them. A name already registered keeps its existing creator, so a second
// call, or a kind registered elsewhere first, changes nothing.
void RegisterSceneKinds(TObjectFactory& factory) {
  for (const TSceneKindRow& row : GetSceneKindTable())
    if (row.mCreator && !factory.IsRegistered(row.mType)) factory.Register(row.mType, row.mCreator);
}

// Fills the factory that GetObjectFactory returns. That pointer is dereferenced directly, so it
// must point at a factory when this is called.
void RegisterSceneKinds() { RegisterSceneKinds(*GetObjectFactory()); }
