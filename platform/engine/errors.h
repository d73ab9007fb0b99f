// The platform's runtime errors. Game code raises them through checked references and checked
// list access; every component callback and routine resume catches them and logs an error line.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class PlatformError : public std::runtime_error {
 public:
  PlatformError(std::string kind, const std::string& message) : std::runtime_error(message), kind_(std::move(kind)) {}
  const std::string& kind() const { return kind_; }

 private:
  std::string kind_;
};

class NullReferenceError : public PlatformError {
 public:
  explicit NullReferenceError(const std::string& what = "Object reference not set to an instance of an object")
      : PlatformError("NullReferenceException", what) {}
};

class IndexError : public PlatformError {
 public:
  explicit IndexError(const std::string& what = "Index was outside the bounds of the array.")
      : PlatformError("IndexOutOfRangeException", what) {}
};

// Checked element access for the game's lists: an index outside the list is the platform's index error.
template <class T>
T& At(std::vector<T>& list, long long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw IndexError();
  return list[static_cast<std::size_t>(index)];
}
template <class T>
const T& At(const std::vector<T>& list, long long index) {
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) throw IndexError();
  return list[static_cast<std::size_t>(index)];
}

// "Kind: message" for an error line; non-platform exceptions are named as such.
std::string DescribeError(const std::exception& e);

}  // namespace engine
