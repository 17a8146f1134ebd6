// The room's lookups by name: its objects (through the outermost space's object order) and its
// pockets (through an index per space). Each lookup costs the same for a room of ten things or
// of a hundred thousand, and answers exactly what a walk in search order would.
#include <algorithm>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scene/TObject.h"
#include "scene/TPocket.h"
#include "scene/TRoom.h"

namespace {
// Places are slot << 32; the objects placed after a slot's object later on (loaded, or added
// as children) take places inside its slot.
constexpr uint64_t kSlotBits = 32;

uint64_t gOrderMakings = 0;
// The most a child added to an object moves past the one before it: a slot keeps room for
// thousands of such children added one after another at the same place.
constexpr uint64_t kChildStep = uint64_t{1} << 20;

// The spaces that have made an object order, which the children added and removed are told to.
std::unordered_set<TRoom*>& OrderHolders() {
  static auto* holders = new std::unordered_set<TRoom*>();  // kept to the very end, as the rooms are
  return *holders;
}

// The object and its descendants, in search order.
std::vector<TObject*> TreeInOrder(TObject* object) {
  std::vector<TObject*> tree;
  std::vector<TObject*> pending{object};
  while (!pending.empty()) {
    TObject* next = pending.back();
    pending.pop_back();
    tree.push_back(next);
    pending.insert(pending.end(), next->mChildren.rbegin(), next->mChildren.rend());
  }
  return tree;
}

// The last object of the tree in search order (its last descendant, or itself).
const TObject* LastInTree(const TObject* object) {
  while (!object->mChildren.empty()) object = object->mChildren.back();
  return object;
}

void AddPocketsDepthFirst(TRoom& space, std::unordered_map<std::string, TPocket*>& names) {
  for (TPocket* pocket : space.mPockets) {
    names.emplace(pocket->mName, pocket);
    AddPocketsDepthFirst(*pocket, names);
  }
}
}  // namespace

TRoom* TRoom::OrderHolder() {
  TRoom* space = this;
  while (space->mHolder) space = space->mHolder;
  return space;
}

void TRoom::PlaceSpace(TObjectOrder& order, uint64_t making) {
  mStretchMaking = making;
  mStretchBegin = order.mSlots << kSlotBits;
  // Depth first without recursion: a tree may be as deep as its objects are many.
  std::vector<TObject*> pending(mObjects.rbegin(), mObjects.rend());
  while (!pending.empty()) {
    TObject* object = pending.back();
    pending.pop_back();
    const uint64_t place = order.mSlots++ << kSlotBits;
    order.mByName[object->GetName()].emplace(place, object);
    order.mPlace[object] = place;
    order.mByPlace.emplace_hint(order.mByPlace.end(), place, object);
    pending.insert(pending.end(), object->mChildren.rbegin(), object->mChildren.rend());
  }
  for (TPocket* pocket : mPockets) static_cast<TRoom*>(pocket)->PlaceSpace(order, making);
  mStretchEnd = order.mSlots << kSlotBits;
}

void TRoom::ForgetObjectOrder() {
  OrderHolders().erase(this);
  mObjectOrder.reset();
}

TRoom::TObjectOrder& TRoom::MadeObjectOrder() {
  if (!mObjectOrder) {
    mObjectOrder = std::make_unique<TObjectOrder>();
    OrderHolders().insert(this);
  }
  TObjectOrder& order = *mObjectOrder;
  if (order.mStamp == SceneTreeStamp()) return order;
  order = TObjectOrder();
  order.mMaking = ++gOrderMakings;
  PlaceSpace(order, order.mMaking);
  order.mStamp = SceneTreeStamp();
  return order;
}

TObject* TRoom::FindObject(const std::string& id) {
  TObjectOrder& order = OrderHolder()->MadeObjectOrder();
  if (mStretchMaking != order.mMaking) {
    // A space its holder does not list: its objects and its pockets', searched in order.
    if (TObject* object = TGameSpace::FindObject(id)) return object;
    for (TPocket* pocket : mPockets) {
      if (TObject* object = pocket->FindObject(id)) return object;
    }
    return nullptr;
  }
  auto named = order.mByName.find(id);
  if (named == order.mByName.end()) return nullptr;
  auto first = named->second.lower_bound(mStretchBegin);
  return first != named->second.end() && first->first < mStretchEnd ? first->second : nullptr;
}

bool TRoom::FindBelow(const TObject* object, const std::string& id, TObject*& found) {
  TObjectOrder& order = OrderHolder()->MadeObjectOrder();
  // The object's tree is one stretch of the order: from just after it to its last descendant.
  auto top = order.mPlace.find(object);
  auto last = order.mPlace.find(LastInTree(object));
  if (top == order.mPlace.end() || last == order.mPlace.end()) return false;
  found = nullptr;
  auto named = order.mByName.find(id);
  if (named == order.mByName.end()) return true;
  auto first = named->second.upper_bound(top->second);
  if (first != named->second.end() && first->first <= last->second) found = first->second;
  return true;
}

bool TRoom::PlaceAfter(TObjectOrder& order, TObject* object, const TObject* before) {
  uint64_t place = 0;
  bool last = false;
  uint64_t limit = 0;
  if (!before) {
    // The space's first object: only an empty space at the very end takes it.
    if (mStretchBegin != mStretchEnd || mStretchEnd != order.mSlots << kSlotBits) return false;
    last = true;
  } else {
    auto known = order.mPlace.find(before);
    if (known == order.mPlace.end()) return false;
    place = known->second;
    // The object before it is the last of the whole order: the newcomer takes the next slot.
    auto next = order.mByPlace.upper_bound(place);
    last = next == order.mByPlace.end() && (place >> kSlotBits) + 1 == order.mSlots;
    // Otherwise its tree takes the places just after the one before it, inside that one's slot
    // and before whatever comes next.
    limit = ((place >> kSlotBits) + 1) << kSlotBits;
    if (next != order.mByPlace.end()) limit = std::min(limit, next->first);
  }
  const std::vector<TObject*> tree = TreeInOrder(object);
  if (!last && limit - place <= tree.size()) return false;
  for (TObject* next : tree) {
    place = last ? order.mSlots++ << kSlotBits : place + 1;
    order.mByName[next->GetName()].emplace(place, next);
    order.mPlace[next] = place;
    order.mByPlace.emplace(place, next);
  }
  if (last) {
    for (TRoom* space = this; space; space = space->mHolder) space->mStretchEnd = order.mSlots << kSlotBits;
  }
  return true;
}

bool TRoom::PlaceChild(TObjectOrder& order, TObject* parent, TObject* child) {
  const std::vector<TObject*>& siblings = parent->mChildren;
  if (order.mPlace.count(child) || siblings.empty() || siblings.back() != child) return false;
  // Just after the last of its previous sibling's tree, else just after its parent; inside that
  // one's slot, so in the same stretch of every space, and before whatever comes next.
  const TObject* before = siblings.size() >= 2 ? LastInTree(siblings[siblings.size() - 2]) : parent;
  auto known = order.mPlace.find(before);
  if (known == order.mPlace.end()) return false;
  const uint64_t place = known->second;
  uint64_t limit = ((place >> kSlotBits) + 1) << kSlotBits;
  auto next = order.mByPlace.upper_bound(place);
  if (next != order.mByPlace.end()) limit = std::min(limit, next->first);
  const std::vector<TObject*> tree = TreeInOrder(child);
  const uint64_t step = std::min<uint64_t>((limit - place) / (tree.size() + 1), kChildStep);
  if (step == 0) return false;
  uint64_t at = place;
  for (TObject* object : tree) {
    at += step;
    order.mByName[object->GetName()].emplace(at, object);
    order.mPlace[object] = at;
    order.mByPlace.emplace(at, object);
  }
  return true;
}

void TRoom::Unplace(TObjectOrder& order, TObject* child) {
  for (TObject* object : TreeInOrder(child)) {
    auto known = order.mPlace.find(object);
    if (known == order.mPlace.end()) continue;
    const uint64_t place = known->second;
    order.mPlace.erase(known);
    order.mByPlace.erase(place);
    auto named = order.mByName.find(object->GetName());
    if (named == order.mByName.end()) continue;
    named->second.erase(place);
    if (named->second.empty()) order.mByName.erase(named);
  }
}

void SceneChildAdded(TObject* parent, TObject* child) {
  SceneShapeChanged();
  for (TRoom* holder : OrderHolders()) {
    if (!holder->mObjectOrder || holder->mObjectOrder->mStamp != SceneTreeStamp()) continue;
    TRoom::TObjectOrder& order = *holder->mObjectOrder;
    if (order.mPlace.count(parent)) {
      if (!TRoom::PlaceChild(order, parent, child)) order.mStamp = 0;
    } else if (order.mPlace.count(child)) {
      order.mStamp = 0;  // still in the order elsewhere: made again
    }
  }
}

void SceneChildRemoved(TObject* parent, TObject* child) {
  SceneShapeChanged();
  for (TRoom* holder : OrderHolders()) {
    if (!holder->mObjectOrder || holder->mObjectOrder->mStamp != SceneTreeStamp()) continue;
    TRoom::TObjectOrder& order = *holder->mObjectOrder;
    if (order.mPlace.count(child)) {
      TRoom::Unplace(order, child);
    } else if (order.mPlace.count(parent)) {
      order.mStamp = 0;  // a child the order never placed: made again
    }
  }
}

void TRoom::OnObjectAppended(TObject* object, TObject* parent) {
  TRoom* holder = OrderHolder();
  if (!holder->mObjectOrder || holder->mObjectOrder->mStamp != SceneTreeStamp()) return;
  TObjectOrder& order = *holder->mObjectOrder;
  const std::vector<TObject*>& siblings = parent ? parent->mChildren : mObjects;
  bool placed = false;
  if (mStretchMaking == order.mMaking && !siblings.empty() && siblings.back() == object) {
    // The object just before it in search order: the last of its previous sibling's tree, else
    // its parent (null for the space's first top object).
    const TObject* before = siblings.size() >= 2 ? LastInTree(siblings[siblings.size() - 2]) : parent;
    placed = PlaceAfter(order, object, before);
  }
  if (!placed) order.mStamp = 0;
}

void TRoom::OnPocketAppended(TPocket* pocket) {
  TRoom* added = pocket;
  added->mHolder = this;
  // It is no longer outermost: the order it may have made for its own lookups is let go.
  added->ForgetObjectOrder();
  for (TRoom* space = this; space; space = space->mHolder) space->mPocketStamp[0] = space->mPocketStamp[1] = 0;
  TRoom* holder = OrderHolder();
  if (!holder->mObjectOrder) return;
  TObjectOrder& order = *holder->mObjectOrder;
  // The pocket's objects come last in this space's stretch. Only a room keeps its order through
  // the loading of its pockets: a pocket being loaded has made its own for its box object only,
  // and placing every pocket again at each level of nesting would cost the objects times the
  // depth.
  if (order.mStamp == SceneTreeStamp() && !holder->mParentSpace && mStretchMaking == order.mMaking &&
      mStretchEnd == order.mSlots << kSlotBits) {
    added->PlaceSpace(order, order.mMaking);
    for (TRoom* space = this; space; space = space->mHolder) space->mStretchEnd = added->mStretchEnd;
  } else {
    holder->ForgetObjectOrder();
  }
}

TPocket* TRoom::LookUpPocket(const std::string& name, bool deep) {
  const int which = deep ? 1 : 0;
  std::unordered_map<std::string, TPocket*>& names = mPocketByName[which];
  if (mPocketStamp[which] != SceneTreeStamp()) {
    names.clear();
    // A pocket is itself first; then a room's pockets at any depth, depth first, or a pocket's
    // own pockets, one level only. The first pocket of a name is the one kept.
    if (GetSpaceKind() == 8) names.emplace(mName, static_cast<TPocket*>(this));
    if (deep) {
      AddPocketsDepthFirst(*this, names);
    } else {
      for (TPocket* pocket : mPockets) names.emplace(pocket->mName, pocket);
    }
    mPocketStamp[which] = SceneTreeStamp();
  }
  auto found = names.find(name);
  return found == names.end() ? nullptr : found->second;
}

TPocket* TRoom::FindPocket(const std::string& name) { return FindPocketDeep(*this, name); }

TPocket* FindPocketIn(TRoom& space, const std::string& name) { return space.LookUpPocket(name, false); }

TPocket* FindPocketDeep(TRoom& space, const std::string& name) { return space.LookUpPocket(name, true); }
