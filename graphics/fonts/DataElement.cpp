#include "graphics/fonts/DataElement.h"

#include <utility>

// Lists may nest as deep as a descriptor writes them: copying and deleting walk the tree with a
// list of their own instead of the call stack.

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) { Assign(other); }

ListDataElement::~ListDataElement() { Clear(); }

void ListDataElement::Clear() {
  std::vector<DataElement*> pending;
  pending.swap(mItems);
  while (!pending.empty()) {
    DataElement* item = pending.back();
    pending.pop_back();
    if (item && item->IsList()) {
      // Its items are taken over first, so deleting the list itself deletes nothing more.
      std::vector<DataElement*>& items = static_cast<ListDataElement*>(item)->mItems;
      pending.insert(pending.end(), items.begin(), items.end());
      items.clear();
    }
    delete item;
  }
}

void ListDataElement::Assign(const ListDataElement& other) {
  if (&other == this) return;
  Clear();
  std::vector<std::pair<const ListDataElement*, ListDataElement*>> pending{{&other, this}};
  while (!pending.empty()) {
    const ListDataElement* source = pending.back().first;
    ListDataElement* target = pending.back().second;
    pending.pop_back();
    target->mItems.reserve(source->mItems.size());
    for (const DataElement* item : source->mItems) {
      if (!item) continue;
      if (item->IsList()) {
        ListDataElement* copy = new ListDataElement();
        target->mItems.push_back(copy);
        pending.emplace_back(static_cast<const ListDataElement*>(item), copy);
        continue;
      }
      DataElement* copy = item->Duplicate();
      if (copy) target->mItems.push_back(copy);
    }
  }
}
