// Test support: an environment variable set (or removed) for the lifetime of an object, then
// restored to what it was.
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

namespace ZYR::TestSupport {

class ScopedEnv {
 public:
  // `value` nullptr removes the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_ ? old_->c_str() : nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

  void Set(const char* value) {
    if (value)
      setenv(name_.c_str(), value, 1);
    else
      unsetenv(name_.c_str());
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace ZYR::TestSupport
