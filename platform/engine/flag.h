// A switch kept in a list (one per banner slot, say): a plain bool in a struct, so each element
// has an address that a field path can reach, which std::vector<bool>'s packed bits do not.
#pragma once

namespace engine {

struct Flag {
  bool value = false;
  operator bool() const { return value; }
  Flag& operator=(bool v) {
    value = v;
    return *this;
  }
};

}  // namespace engine
