#include "app/platform/TLog.h"

#include <SDL.h>

#include <cstdarg>
#include <cstring>

#include "app/platform/SystemCalls.h"
#include "app/platform/TPlatform.h"

namespace {
TLog* gLog = nullptr;
bool gLogDeleted = false;
thread_local TLogRecorder* gRecorder = nullptr;
}  // namespace

TLogRecorder::TLogRecorder() : mOuter(gRecorder) { gRecorder = this; }

TLogRecorder::~TLogRecorder() { gRecorder = mOuter; }

TLog::TLog() {
  // "log.txt" in the per-user folder, the file the file layer calls "user:log.txt". No folder
  // when the system names no data root: the log then goes to SDL's log only.
  std::string folder = GetPlatform() ? GetPlatform()->GetUserFolder() : std::string();
  // A link planted as "log.txt" is replaced, never followed: the log writes only its own file.
  if (!folder.empty()) mFile = sys::OpenFreshFile(folder + "/log.txt");
}

TLog::TLog(bool withoutFile) { (void)withoutFile; }

TLog::~TLog() {
  if (mFile) std::fclose(mFile);
}

void TLog::Print(const char* format, ...) {
  std::lock_guard<std::mutex> lock(mMutex);
  va_list args;
  va_start(args, format);
  // vsnprintf always terminates: an overlong line is cut at 10239 characters.
  std::vsnprintf(mLine, sizeof(mLine), format, args);
  va_end(args);
  SDL_Log("%s", mLine);
  for (TLogRecorder* recorder = gRecorder; recorder; recorder = recorder->mOuter)
    recorder->mLines.emplace_back(mLine);
  // A line that would reach past the file-size limit (ulimit -f) is dropped whole: the file
  // never ends in part of a line.
  const long at = mFile ? std::ftell(mFile) : -1;
  if (mFile && at >= 0 &&
      sys::FitsFileSizeLimit(static_cast<unsigned long long>(at) + std::strlen(mLine) + 1)) {
    std::fputs(mLine, mFile);
    std::fputc('\n', mFile);
    std::fflush(mFile);
  }
}

TLog* GetLog() {
  if (gLog) return gLog;
  if (gLogDeleted) {
    static TLog sClosedLog(true);
    return &sClosedLog;
  }
  gLog = new TLog();
  return gLog;
}

void DeleteLog(bool permanently) {
  delete gLog;
  gLog = nullptr;
  gLogDeleted = permanently;
}
