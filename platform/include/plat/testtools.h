#pragma once
// Helpers of the test programs (with or without windows).

#include <string>
#include <vector>

namespace plat {

// Runs a tool with an argument vector (no shell), waits for it and returns its standard output;
// empty when it could not start. Its error output is dropped.
std::string RunToolOutput(const std::vector<std::string>& args);

}  // namespace plat
