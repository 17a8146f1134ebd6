// The values of the font descriptor language: single tokens and parenthesised lists of values.
// A list owns its items; Duplicate makes a deep copy owned by the caller. Copying and deleting
// a list take no call stack for its depth.
#pragma once

#include <string>
#include <vector>

class DataElement {
 public:
  explicit DataElement(bool isList) : mIsList(isList) {}
  DataElement(const DataElement&) = default;
  DataElement& operator=(const DataElement&) = delete;
  virtual ~DataElement() = default;
  // A new deep copy owned by the caller; the base has nothing to copy.
  virtual DataElement* Duplicate() const { return nullptr; }

  bool IsList() const { return mIsList; }

  bool mIsList;
};

// One token, kept exactly as split (quote characters included).
class SingleDataElementW : public DataElement {
 public:
  SingleDataElementW() : DataElement(false) {}
  explicit SingleDataElementW(const std::wstring& text) : DataElement(false), mText(text) {}
  DataElement* Duplicate() const override { return new SingleDataElementW(mText); }

  std::wstring mText;
};

class ListDataElement : public DataElement {
 public:
  ListDataElement() : DataElement(true) {}
  ListDataElement(const ListDataElement& other);
  ListDataElement& operator=(const ListDataElement& other) = delete;
  ~ListDataElement() override;
  DataElement* Duplicate() const override { return new ListDataElement(*this); }

  // Deletes the own items, then appends a duplicate of each item of the other list.
  void Assign(const ListDataElement& other);
  void Clear();

  std::vector<DataElement*> mItems;
};
