/*
 * Builds one mover per target: a bent line trajectory plus a MoveObj_t that follows it. Each
 * update advances every mover, drops a spark at each mover's position while travelling, then
 * updates and prunes the sparks. mReached makes sure each target's arrival is reported only once.
 * After every mover has arrived, the phase becomes kArrived. The effect finishes on an update in
 * that phase when no spark is left.
 */
#include "game/EffectRemover.h"

#include <cmath>

#include "app/Random.h"
#include "graphics/MoveObj_t.h"
#include "graphics/Particle.h"
#include "graphics/TTrajectory.h"

namespace {
// Every path is run in 1 / 0.8 = 1.25 s.
const float kPathsPerSecond = 0.8f;
const char* const kSparkTexture = "textures/effect/particle_lightning";
const int kSparkSize = 20;
const int kSparkFrames = 19;
const float kSparkFade = 0.03f;

struct Rgba {
  int r, g, b, a;
};
// The colour a spark of target i may take instead of white.
const Rgba kTargetColours[5] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
}  // namespace

EffectRemover::EffectRemover(int sourceX, int sourceY, const std::vector<std::pair<int, int>>& targets,
                             EffectRemoverListener* listener)
    : mListener(listener), mReached(targets.size(), false), mTargets(targets) {
  for (size_t i = 0; i < targets.size(); ++i) {
    const float dx = static_cast<float>(targets[i].first - sourceX);
    const float dy = static_cast<float>(targets[i].second - sourceY);
    // The bend is a sixth of the straight distance. A target 300 right and 400 down (distance 500)
    // gives a bend of about 83, negated for odd indices so that neighbouring paths curve apart.
    float bend = std::sqrt(dx * dx + dy * dy) / 6.0f;
    if (i % 2 == 1) bend = -bend;
    Mover mover;
    mover.path = MakeLineTrajectory(sourceX, sourceY, targets[i].first, targets[i].second, bend);
    mover.follower = std::make_unique<MoveObj_t>(mover.path.get(), mover.path->mLength);
    // A speed in proportion to the length makes every path take the same time; a 500-long path
    // runs at 400 per second.
    mover.follower->mSpeed = kPathsPerSecond * mover.path->mLength;
    mover.follower->Restart();
    mMovers.push_back(std::move(mover));
  }
}

EffectRemover::~EffectRemover() = default;

// A target on the source has a path without length, which a mover at a speed in proportion
// to it never runs: it counts as reached at once.
bool EffectRemover::HasArrived(size_t index) const {
  const Mover& mover = mMovers[index];
  return mover.follower->IsFinished() || !(mover.path->mLength > 0.0f);
}

void EffectRemover::AddSpark(size_t moverIndex) {
  const MoveObj_t& follower = *mMovers[moverIndex].follower;
  auto spark = std::make_unique<Particle>(kSparkTexture, TParticleFrameRect{0, 0, kSparkSize, kSparkSize},
                                          follower.mX, follower.mY, 0.0f);
  spark->mFrameCount = kSparkFrames;
  spark->mFramePeriod = 2;
  spark->mPosIsCenter = true;
  spark->mAdditive = true;
  spark->mLifeStep = kSparkFade;
  Rgba colour = {255, 255, 255, 255};
  // On average half the sparks take the target's colour; targets past the fifth reuse the table,
  // so index 5 is red again.
  if (Rand() & 1) colour = kTargetColours[moverIndex % 5];
  spark->mColor = TArgbColor(colour.r, colour.g, colour.b, colour.a);
  // Vertical drift from 0 to 0.0198, in steps of 0.0002.
  spark->mSpeedY = static_cast<float>(Rand() % 100) / 5000.0f;
  mSparks.push_back(std::move(spark));
}

bool EffectRemover::Update(float seconds) {
  if (mFinished) return true;
  for (Mover& mover : mMovers) mover.follower->Update(seconds);

  if (mPhase == kTravelling) {
    // A spark is added for every mover, even one that has arrived, until all of them have arrived.
    for (size_t i = 0; i < mMovers.size(); ++i) AddSpark(i);
    bool all = true;
    for (size_t i = 0; i < mMovers.size(); ++i) {
      if (!HasArrived(i)) {
        all = false;
        continue;
      }
      // A mover stays arrived on later updates; mReached keeps its report to a single call.
      if (mReached[i]) continue;
      mReached[i] = true;
      if (mListener) mListener->OnEffectRemoverTargetReached(this, static_cast<int>(i), mTag);
    }
    // From here on no sparks are added, so the effect only waits for the existing ones to fade.
    if (all) mPhase = kArrived;
  }

  // An erase does not advance i, so the spark shifted into slot i is updated next.
  for (size_t i = 0; i < mSparks.size();) {
    if (mSparks[i]->Update(seconds))
      mSparks.erase(mSparks.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }

  if (mPhase == kArrived && mSparks.empty()) {
    mFinished = true;
    if (mListener) mListener->OnEffectRemoverFinished(this, mTag);
  }
  return mFinished;
}

void EffectRemover::Draw(float parentAlpha) {
  (void)parentAlpha;
  // Every spark is drawn at alpha 1, whatever parentAlpha is.
  for (auto& spark : mSparks) spark->Draw(1.0f);
}
