// TLog: the program's one log. Every line goes to SDL's log and to "log.txt" in the per-user
// folder, which is started afresh at each run and flushed after every line. Lines carry no
// time stamp and no level. Safe to call from the main and the audio thread.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

class TLog {
 public:
  // Opens "user:log.txt" for writing; without it the log goes to SDL's log only.
  TLog();
  // A log that never opens a file (used once shutdown has closed the real one).
  explicit TLog(bool withoutFile);
  ~TLog();

  void Print(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;
  void DebugPrint(const char* format, ...) {
    (void)format;  // debug texts are never written anywhere
  }
  bool HasFile() const { return mFile != nullptr; }

  static const int kLineBufferSize = 10240;

 private:
  std::mutex mMutex;
  char mLine[kLineBufferSize];
  std::FILE* mFile = nullptr;
};

// While one lives, every line this thread prints to the log is also kept in it, in order: a
// loader that shares what it made of a file with later names of the file prints again, for
// each of them, what reading the file printed. Recorders nest: each keeps every line.
class TLogRecorder {
 public:
  TLogRecorder();
  ~TLogRecorder();
  TLogRecorder(const TLogRecorder&) = delete;
  TLogRecorder& operator=(const TLogRecorder&) = delete;

  const std::vector<std::string>& GetLines() const { return mLines; }

 private:
  friend class TLog;
  TLogRecorder* mOuter = nullptr;
  std::vector<std::string> mLines;
};

// The log, created by its first use. After DeleteLog it answers with a log that writes to
// SDL's log only, so a late line can never reopen and wipe "log.txt". Tests pass
// permanently = false to start a fresh log later.
TLog* GetLog();
void DeleteLog(bool permanently = true);
