#include "game/TMosaicStar.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/TTermTable.h"
#include "app/TextUtils.h"

namespace {

// Rules are created once and live until the program ends.
std::vector<std::unique_ptr<TMosaicStar>>& Registry() {
  static std::vector<std::unique_ptr<TMosaicStar>> rules;
  return rules;
}

std::wstring Term(const char* key) { return GetTermTable()->GetTerm(key); }

}  // namespace

bool TMosaicStar::IsAchieved(const StarContext&) const { return false; }
std::wstring TMosaicStar::GetText(const StarContext&) const { return std::wstring(); }

bool TMosaicStarCompleteLevel::IsAchieved(const StarContext&) const { return true; }
std::wstring TMosaicStarCompleteLevel::GetText(const StarContext&) const {
  return Term("star_completelevel");
}

bool TMosaicStarHints::IsAchieved(const StarContext& context) const { return context.mHintsUsed <= mAllowed; }
std::wstring TMosaicStarHints::GetText(const StarContext&) const { return Term(mTerm); }

bool TMosaicStarErrors::IsAchieved(const StarContext& context) const {
  // No mistakes means a count of exactly 0: a count below it (kept from a progress file) is not.
  if (mAllowed == 0) return context.mMistakes == 0;
  return context.mMistakes <= mAllowed;
}
std::wstring TMosaicStarErrors::GetText(const StarContext&) const { return Term(mTerm); }

bool TMosaicStar90Time::IsAchieved(const StarContext& context) const {
  // A total time of 0 gives no share to judge. Any other total, a negative one included, is
  // judged as it stands.
  if (context.mTotalTime == 0.0f) return false;
  float percent = context.mTimeUsed * 100.0f / context.mTotalTime;
  return static_cast<float>(mPercent) >= percent;
}

std::string FormatStarTime(float seconds) {
  // Whole seconds; huge or odd values clamp rather than overflow the conversion.
  double whole = std::trunc(static_cast<double>(seconds));
  if (!(whole > 0.0)) whole = 0.0;
  if (whole > 2147483647.0) whole = 2147483647.0;
  int s = static_cast<int>(whole);
  int hours = s / 3600;
  int minutes = (s / 60) % 60;
  int rest = s % 60;
  // As the game screen's clock shows it: hours only when there are any.
  if (hours > 0) return StringFormat("%d : %02d : %02d", hours, minutes, rest);
  return StringFormat("%d : %02d", minutes, rest);
}

std::wstring TMosaicStar90Time::GetText(const StarContext& context) const {
  // The text names the whole time allowed; the four time rules share one text. One parameter
  // fills every "$$" of it.
  return GetTermTable()->GetTerm("star_time", {StringToWide(FormatStarTime(context.mTotalTime))});
}

void RegisterStarRules() {
  auto& rules = Registry();
  if (!rules.empty()) return;
  rules.emplace_back(new TMosaicStarCompleteLevel("complete"));
  rules.emplace_back(new TMosaicStar0Hint("0hint"));
  rules.emplace_back(new TMosaicStar1Hint("1hint"));
  rules.emplace_back(new TMosaicStar2Hint("2hint"));
  rules.emplace_back(new TMosaicStar3Hint("3hint"));
  rules.emplace_back(new TMosaicStar4Hint("4hint"));
  rules.emplace_back(new TMosaicStar5Hint("5hint"));
  rules.emplace_back(new TMosaicStar6Hint("6hint"));
  rules.emplace_back(new TMosaicStar0Error("0error"));
  rules.emplace_back(new TMosaicStar1Error("1error"));
  rules.emplace_back(new TMosaicStar2Error("2error"));
  rules.emplace_back(new TMosaicStar3Error("3error"));
  rules.emplace_back(new TMosaicStar4Error("4error"));
  // No rule allows five mistakes; level files that name "5error" get the four-mistake rule.
  rules.emplace_back(new TMosaicStar4Error("5error"));
  rules.emplace_back(new TMosaicStar75Time("75time"));
  rules.emplace_back(new TMosaicStar80Time("80time"));
  rules.emplace_back(new TMosaicStar85Time("85time"));
  rules.emplace_back(new TMosaicStar90Time("90time"));
}

TMosaicStar* FindStarRule(const std::string& key) {
  for (auto& rule : Registry())
    if (rule->mKey == key) return rule.get();
  return nullptr;
}
