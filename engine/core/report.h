// Error and warning reporting: the one path every command uses to report a failure.
//
// Error mode 0 records only; 1 (the default) records and calls the error callback (the player
// shows the message with its source line and stops the program); 2 records, reports and throws
// ErrorStop on the main thread so that the command does not return. Reporting is safe from any
// thread: the lock is never held while throwing, callbacks get their own copy of the text, and
// a background thread never throws (its error is recorded and reported only).
#pragma once
#include <string>

namespace ZYR {

// Thrown by Error in error mode 2 (main thread only); carries the integer 1.
struct ErrorStop {
  int code = 1;
};

using ReportCallback = void (*)(const char* text);

void Error(const char* message);
void Error(const std::string& message);
void Warning(const char* message);
void Warning(const std::string& message);

void SetErrorCallback(ReportCallback callback);
void SetWarningCallback(ReportCallback callback);

// Mode as the program set it (any integer: 0 records only, 1 reports, every other value reports and stops).
int CurrentErrorMode();
// The last error or warning text recorded.
std::string LastErrorText();
// Marks the calling thread as the main thread (the one that may throw in mode 2). Until this is
// called, the thread that started the process is the main thread.
void SetMainThread();
// True on the main thread; a callback can use it to hand off-thread reports to the main thread.
bool IsMainThread();

// Commands (opcodes 712-715).
void SetErrorMode(int mode);
char* GetLastError();
int GetErrorOccurred();
void Message(const char* text);

}  // namespace ZYR
