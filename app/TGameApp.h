// The application object: measures the screen at construction and owns the application task,
// which updates the windows at most every 16 ms. It listens to no button or fly window in
// this game, so it carries none of the listener interfaces of the window layer.
#pragma once

#include <string>

class TMyAppTask;

class TGameAppBase {
 public:
  // Scale 1, focus on; measures the screen and logs it; real size = design size.
  TGameAppBase();
  virtual ~TGameAppBase();
  TGameAppBase(const TGameAppBase&) = delete;
  TGameAppBase& operator=(const TGameAppBase&) = delete;

  virtual void EmptyHook() {}
  // Called every frame; the argument is not used: the task measures its own time. The first
  // call creates the task, due 16 ms later.
  virtual void Update(float dt);

  TMyAppTask* mTask = nullptr;
};

class TGameApp : public TGameAppBase {};

// The application object, or null.
TGameApp* GetGameApp();
TGameApp* CreateGameApp();
// Deletes the task, then the object.
void DeleteGameApp();

// Plays a sound of "sounds.xml" by name; an empty name plays nothing.
void PlaySoundByName(const char* name);
void PlaySoundByNameStr(const std::string& name);
