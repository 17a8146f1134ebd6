// TMyWindowContainer: the node of the window tree. Every screen, dialog and widget is one: a
// rectangle relative to its parent, a name and an id, an alpha, the flags that the window
// manager reads, and a list of owned child windows (list order is drawing order; the last
// child is drawn last and hit-tested first).
#pragma once

#include <memory>
#include <string>
#include <vector>

class TMyWindow;

class TMyWindowContainer {
 public:
  TMyWindowContainer();
  // A copy shares the parent and the child pointers, so only childless windows may be copied
  // (the game keeps text labels in vectors). The copy has a life of its own.
  TMyWindowContainer(const TMyWindowContainer& other);
  TMyWindowContainer& operator=(const TMyWindowContainer& other);

  virtual int GetType() const;
  // Frees the child list; the children themselves are deleted by TMyWindow.
  virtual ~TMyWindowContainer();
  virtual bool ReservedQuery(int value);
  // Updates every child in list order; answers the finished flag.
  virtual bool Update(float seconds);
  // Shows or hides the direct child of that name; hiding also clears its hover.
  virtual void ShowChild(const std::string& name, bool show);
  virtual void SetAlpha(float alpha);
  // The product of all ancestors' alphas (not the window's own).
  virtual float GetParentAlpha() const;
  virtual bool IsDelayOver() const;
  virtual bool UpdateDelay(float seconds);
  virtual void OnRenderTargetsReset();
  virtual void OnRenderDeviceReset();

  // First direct child with that id or exactly that name; grandchildren are not searched.
  TMyWindow* FindChildById(int id) const;
  TMyWindow* FindChildByName(const std::string& name) const;
  // The direct child of that name when it is a T (a button, a label, ...); null when there is
  // none or it is of another type. Callers include the header of T (and so TMyWindow's).
  template <class T>
  T* FindChildAs(const std::string& name) const {
    return dynamic_cast<T*>(FindChildByName(name));
  }
  // True when the window is a child, or recursively a child of a child.
  bool IsAncestorOf(const TMyWindowContainer* window) const;
  // Own position plus the parents' positions: the top-left corner in design coordinates.
  void GetAbsolutePosition(int* x, int* y) const;
  // Sets the disabled flag of every descendant, depth first (not of the window itself).
  void SetDescendantsDisabled(bool disabled);
  // Empties the child list, clearing each child's parent; recursive does the same to each
  // child's own children first; deleteThem deletes each child.
  void RemoveAllChildren(bool deleteThem, bool recursive);
  // Makes this window the child's parent and appends it, unless it is in the list already.
  void AddChild(TMyWindow* child);

  std::string mName;
  int mId = -1;
  int mX = 0;
  int mY = 0;
  int mWidth = 0;
  int mHeight = 0;
  // Set by the parent only while it draws this window: the parent's own position.
  int mDrawOriginX = 0;
  int mDrawOriginY = 0;
  TMyWindowContainer* mParent = nullptr;  // not owned
  std::vector<TMyWindow*> mChildren;      // owned
  bool mShown = true;
  bool mDisabled = false;
  bool mDeleteOnClose = false;
  bool mFinished = false;
  float mShowDelay = 0.0f;
  float mAlpha = 1.0f;
  bool mDrawnByParent = true;
  bool mHovered = false;

 private:
  friend class TWindowGuard;
  // False once the window is destroyed; held by guards that call out of the window.
  std::shared_ptr<bool> mAlive;
};

// Code that calls into a window (a handler, a listener) and then goes on to use it takes a
// guard first: a handler may delete the very window it was called on.
class TWindowGuard {
 public:
  explicit TWindowGuard(const TMyWindowContainer* window)
      : mAlive(window ? window->mAlive : std::shared_ptr<bool>()) {}
  bool IsAlive() const { return mAlive && *mAlive; }

 private:
  std::shared_ptr<bool> mAlive;
};
