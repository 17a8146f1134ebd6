// Runs a piece of a test in a child process that may take little memory, so that a test of an
// input that would make the program allocate gigabytes neither takes them nor passes by luck.
#pragma once

#include <functional>

// Runs `body` in a forked child whose address space may grow by at most `extraBytes` past what
// it holds at the start; true when the child ran to its end and `body` returned true. Under the
// address sanitizer, which reserves terabytes of address space for itself, no limit is set.
// The child shares nothing with the test afterwards but the files it wrote.
bool RunWithLittleMemory(const std::function<bool()>& body, long long extraBytes = 256LL << 20);
