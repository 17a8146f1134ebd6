#include "graphics/fonts/DataElement.h"

ListDataElement::ListDataElement(const ListDataElement& other) : DataElement(true) { Assign(other); }

ListDataElement::~ListDataElement() { Clear(); }

void ListDataElement::Clear() {
  for (DataElement* item : mItems) delete item;
  mItems.clear();
}

void ListDataElement::Assign(const ListDataElement& other) {
  if (&other == this) return;
  Clear();
  mItems.reserve(other.mItems.size());
  for (const DataElement* item : other.mItems) {
    DataElement* copy = item ? item->Duplicate() : nullptr;
    if (copy) mItems.push_back(copy);
  }
}
