/*
 * Turns a caught exception into "kind: message" text, trying the platform's own errors first, then
 * std::out_of_range, and last the demangled name of the C++ type.
 */
#include "errors.h"

#include <cxxabi.h>

#include <memory>
#include <typeinfo>

namespace engine {

std::string DescribeError(const std::exception& e) {
  if (auto* platform = dynamic_cast<const PlatformError*>(&e)) return platform->kind() + ": " + platform->what();
  if (dynamic_cast<const std::out_of_range*>(&e)) return std::string("IndexOutOfRangeException: ") + e.what();
  int status = 0;
  // The demangler allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                              std::free);
  return std::string(status == 0 && name ? name.get() : typeid(e).name()) + ": " + e.what();
}

}  // namespace engine
