// Weights: the beam scale with its two plates, and the coupled sliding weights.
//   "weight_system"    TWeightSystemObject (83) the beam; a weight tool applied over a plate
//                      moves the room object named by the tool's id onto that plate, and the
//                      beam swings towards the tilt the plates' weights give (through the
//                      delayed message "WeightNeedBalance"). Solved at rest with the total
//                      weight equal to "completevalue". No state of its own.
//   "weight_part"      TWeightPartObject (82) a plate: lays its weights out in a row on
//                      "platex", "platey", "platew"; its weight is the sum of the visible
//                      weights' "tag".
//   "conjunct_weight"  TConjunctWeightObject (79) a piece stepping to and fro along "ppos";
//                      a click steps it and each piece named by "objs".
//   "conjunct_weightp" TConjunctWeightParentObject (80) solved once every piece stands at
//                      point "cor_pos"; it then locks itself and its pieces.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/TMyMessage.h"
#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"
#include "scene/kinds/TContainerObjects.h"

class TWeightPartObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  void SetPosition(float x, float y, bool moveChildren) override;
  int32_t GetType() override { return 82; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  bool ContainsPoint(int32_t x, int32_t y) override;
  bool HitTest(int32_t x, int32_t y, bool respectLock) override;
  bool CanApplyTool(TTool* tool) override;
  void AddChild(TObject* child) override;
  bool RemoveChild(TObject* child) override;
  TObjectRect GetRect() override;

  float ComputeWeight();
  void ArrangeWeights();
  void PlaceWeights();
  bool IsFull() const { return mMaxObj != 0 && static_cast<int64_t>(mChildren.size()) >= mMaxObj; }

  float mPlateX = 0.0f;
  float mPlateY = 0.0f;
  float mPlateW = 0.0f;
  float mWeight = 0.0f;
  int32_t mMaxObj = 2;
  TObject* mCover = nullptr;  // not owned
  // Each weight's place in the row, relative to the plate.
  std::map<TObject*, std::pair<int32_t, int32_t>> mRow;

 private:
  bool InsideRect(int32_t x, int32_t y);
};

class TWeightSystemObject : public TObject, public TMyMessageListener {
 public:
  static const char* const kBalanceMessage;

  TWeightSystemObject();
  ~TWeightSystemObject() override;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 83; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool HitTest(int32_t x, int32_t y, bool respectLock) override;
  bool HasToolRules() override;
  bool CanApplyTool(TTool* tool) override;
  TObjectRect GetRect() override;
  void OnMessage(SharedPtr<TMyMessage> message) override;

  float TotalWeight();
  // The plate under the pointer (with "checkcoords"), else the first plate; null when none.
  TWeightPartObject* FindPlateForTool(const std::string& toolName, int32_t x, int32_t y);
  // Starts the beam towards the tilt the plates' weights give.
  void Rebalance();

  TValueAnimator mBeam;
  float mMaxAngle = 45.0f * 0.017453292f;
  float mMaxWeightDif = 45.0f;
  float mSholder = 45.0f;
  float mCompleteValue = 0.0f;
  bool mHasOwner = false;
  bool mKeepOrder = false;
  bool mCheckCoords = true;
  bool mGroup = false;
  TObject* mArrow = nullptr;            // not owned
  TWeightPartObject* mLeft = nullptr;   // not owned
  TWeightPartObject* mRight = nullptr;  // not owned
  TObject* mCoverObject = nullptr;      // not owned

 private:
  void FindParts();
};

class TConjunctWeightObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 79; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  // One step along the track, unless the piece is moving.
  void Step();
  bool IsMoving() const { return mMover.mRunning; }

  bool mInc = true;
  float mMoveTime = 0.2f;
  TLineMover mMover;
  std::vector<std::string> mObjs;
  std::vector<TConjunctWeightObject*> mLinked;  // not owned
  std::vector<std::pair<int32_t, int32_t>> mPoints;
  int32_t mCurrent = 0;
};

class TConjunctWeightParentObject : public TTransparentObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 80; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnLoaded() override;

  int32_t mCorPos = 0;
  std::vector<TConjunctWeightObject*> mPieces;  // not owned
};
