#pragma once
// Helpers of the test programs (with or without windows).

#include <string>
#include <vector>

namespace plat {

// Runs a tool with an argument vector (no shell), waits for it and returns its standard output;
// empty when it could not start. Its error output is dropped. With exitedZero, tells there whether
// it ended with 0.
std::string RunToolOutput(const std::vector<std::string>& args, bool* exitedZero = nullptr);

// The temporary files of atomic writes that stand beside a file ("<path>.tmp.*"; a program
// path, as FindFiles takes).
int TemporaryFilesBeside(const char* path);

// While it lives, writes of regular files by this process fail (a file size limit of 0 bytes;
// the signal it raises is ignored), whoever the user is: the way to make a write fail as root.
class ScopedFailingWrites {
public:
    ScopedFailingWrites();
    ~ScopedFailingWrites();
    ScopedFailingWrites(const ScopedFailingWrites&) = delete;
    ScopedFailingWrites& operator=(const ScopedFailingWrites&) = delete;

private:
    unsigned long long softLimit_;
    void (*oldHandler_)(int);
};

} // namespace plat
