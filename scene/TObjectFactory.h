// TObjectFactory: makes a scene object from the type string of its description element. The
// factory holds a registration table of exact, case-sensitive type strings; it starts with
// the kinds of the scene framework ("" plain TObject, "hidden", "switcher", "doublescore") and
// each library of object kinds adds its own strings with Register. An unknown string makes no
// object.
//
// One factory lives for the whole run (made at start-up, deleted at shutdown) behind the
// global getter; the game space creates every object through it. The getter's factory comes
// whole: every library of object kinds linked into the program hands a registrar to
// AddObjectKindsRegistrar (the kinds library does so when it is linked), and each registrar
// runs on the global factory as soon as both exist. A factory made by its constructor knows
// only the framework's kinds.
#pragma once

#include <string>
#include <vector>

class TObject;

class TBaseObjectFactory {
 public:
  virtual ~TBaseObjectFactory() = default;
  virtual TObject* Create(const std::string& type) = 0;
};

using TObjectCreator = TObject* (*)();

class TObjectFactory : public TBaseObjectFactory {
 public:
  // Registers the scene framework's own kinds.
  TObjectFactory();

  // A new object of the kind registered under exactly this string, owned by the caller; null
  // for a string that is not registered, and null when the object cannot be allocated.
  TObject* Create(const std::string& type) override;
  // The same; an unknown string is logged with the string and the room file it came from.
  TObject* Create(const std::string& type, const std::string& roomFile);

  // Adds a type string. A string that is already registered keeps its first creator (the
  // call answers false and is logged).
  bool Register(const std::string& type, TObjectCreator creator);
  bool IsRegistered(const std::string& type) const;
  size_t GetRegisteredCount() const { return mTable.size(); }

 private:
  struct Entry {
    std::string mType;
    TObjectCreator mCreator;
  };
  std::vector<Entry> mTable;  // registration order
};

// Adds the kinds of a library to a factory (TObjectFactory::Register for each of its strings).
using TObjectKindsRegistrar = void (*)(TObjectFactory&);
// Runs the registrar on every global factory from now on, and on the current one when it exists.
// The same registrar added twice is kept once.
void AddObjectKindsRegistrar(TObjectKindsRegistrar registrar);

// The current factory; made on first use, with every registrar's kinds.
TObjectFactory* GetObjectFactory();
// The current factory if one exists; never makes one.
TObjectFactory* FindObjectFactory();
void CreateObjectFactory();
void DeleteObjectFactory();
// GetObjectFactory()->Create(type).
TObject* CreateObject(const std::string& type);
