// Star rules: each star of a level is earned by one rule named by a key in "stages.xml"
// (finishing at all, few hints, few mistakes, little of the allowed time). The rules live in
// one registry, filled once at start-up and searched by key; they are never deleted.
#pragma once

#include <string>

// What the board hands the rules when a level is finished.
struct StarContext {
  int mHintsUsed = 0;
  int mMistakes = 0;
  float mTimeUsed = 0.0f;   // seconds
  float mTotalTime = 0.0f;  // seconds
};

class TMosaicStar {
 public:
  explicit TMosaicStar(const std::string& key) : mKey(key) {}
  virtual ~TMosaicStar() = default;

  virtual bool IsAchieved(const StarContext& context) const;
  virtual std::wstring GetText(const StarContext& context) const;

  std::string mKey;
};

class TMosaicStarCompleteLevel : public TMosaicStar {
 public:
  using TMosaicStar::TMosaicStar;
  bool IsAchieved(const StarContext& context) const override;
  std::wstring GetText(const StarContext& context) const override;
};

// Met when at most mAllowed hints were used. The classes for three to six hints allow one
// fewer than their number; the data files rely on that.
class TMosaicStarHints : public TMosaicStar {
 public:
  TMosaicStarHints(const std::string& key, int allowed, const char* term)
      : TMosaicStar(key), mAllowed(allowed), mTerm(term) {}
  bool IsAchieved(const StarContext& context) const override;
  std::wstring GetText(const StarContext& context) const override;

  int mAllowed;
  const char* mTerm;
};

#define VENDIRA_HINT_STAR(Name, allowed, term)                                      \
  class Name : public TMosaicStarHints {                                            \
   public:                                                                          \
    explicit Name(const std::string& key) : TMosaicStarHints(key, allowed, term) {} \
  };
VENDIRA_HINT_STAR(TMosaicStar0Hint, 0, "star_0hint")
VENDIRA_HINT_STAR(TMosaicStar1Hint, 1, "star_1hint")
VENDIRA_HINT_STAR(TMosaicStar2Hint, 2, "star_2hint")
VENDIRA_HINT_STAR(TMosaicStar3Hint, 2, "star_3hint")
VENDIRA_HINT_STAR(TMosaicStar4Hint, 3, "star_4hint")
VENDIRA_HINT_STAR(TMosaicStar5Hint, 4, "star_5hint")
VENDIRA_HINT_STAR(TMosaicStar6Hint, 5, "star_6hint")
#undef VENDIRA_HINT_STAR

// Met when at most mAllowed mistakes were made; with none allowed, when the count is 0.
class TMosaicStarErrors : public TMosaicStar {
 public:
  TMosaicStarErrors(const std::string& key, int allowed, const char* term)
      : TMosaicStar(key), mAllowed(allowed), mTerm(term) {}
  bool IsAchieved(const StarContext& context) const override;
  std::wstring GetText(const StarContext& context) const override;

  int mAllowed;
  const char* mTerm;
};

#define VENDIRA_ERROR_STAR(Name, allowed, term)                                      \
  class Name : public TMosaicStarErrors {                                            \
   public:                                                                           \
    explicit Name(const std::string& key) : TMosaicStarErrors(key, allowed, term) {} \
  };
VENDIRA_ERROR_STAR(TMosaicStar0Error, 0, "star_0error")
VENDIRA_ERROR_STAR(TMosaicStar1Error, 1, "star_1error")
VENDIRA_ERROR_STAR(TMosaicStar2Error, 2, "star_2error")
VENDIRA_ERROR_STAR(TMosaicStar3Error, 3, "star_3error")
VENDIRA_ERROR_STAR(TMosaicStar4Error, 4, "star_4error")
#undef VENDIRA_ERROR_STAR

// Met when the time used is at most mPercent of the total time.
class TMosaicStar90Time : public TMosaicStar {
 public:
  explicit TMosaicStar90Time(const std::string& key, int percent = 90)
      : TMosaicStar(key), mPercent(percent) {}
  bool IsAchieved(const StarContext& context) const override;
  // The "star_time" term with every "$$" replaced by the total time (FormatStarTime).
  std::wstring GetText(const StarContext& context) const override;

  int mPercent;
};

class TMosaicStar85Time : public TMosaicStar90Time {
 public:
  explicit TMosaicStar85Time(const std::string& key) : TMosaicStar90Time(key, 85) {}
};
class TMosaicStar80Time : public TMosaicStar90Time {
 public:
  explicit TMosaicStar80Time(const std::string& key) : TMosaicStar90Time(key, 80) {}
};
class TMosaicStar75Time : public TMosaicStar90Time {
 public:
  explicit TMosaicStar75Time(const std::string& key) : TMosaicStar90Time(key, 75) {}
};

// "m : ss" of the whole seconds of a time ("2 : 05" for 125 s), led by the hours when there are
// any ("1 : 02 : 05" for 3725 s).
std::string FormatStarTime(float seconds);

// Creates the 18 rules once; a second call changes nothing.
void RegisterStarRules();
// The first rule registered under exactly this key, or null.
TMosaicStar* FindStarRule(const std::string& key);
