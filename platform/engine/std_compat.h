// The few standard-library pieces that the WebAssembly toolchain's older library lacks or keeps
// elsewhere, under one name for both builds: the coroutine types and their symmetric transfer,
// bit_cast and from_chars for floating-point numbers. With a library that has them these are the standard ones;
// everywhere else the code uses the standard library as it is.
#pragma once

#include <bit>
#include <charconv>
#include <cstring>
#include <future>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

namespace compat {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
#else
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
#endif

// Handing the step from one coroutine to another at a co_await ("symmetric transfer"):
//   compat::transfer_result await_suspend(...) { ...; return compat::transfer(next); }
// The standard form returns next's handle, and the compiler resumes it as a tail call. Where the
// target has no tail calls (WebAssembly without its tail-call feature, which clang 14 also
// compiles wrongly where it has it), await_suspend returns nothing and resumes next itself: the
// same order of steps, on a deeper stack while coroutines hand over without waiting.
#if defined(__wasm__) && !defined(__wasm_tail_call__)
using transfer_result = void;
inline void transfer(coroutine_handle<> next) { next.resume(); }
#else
using transfer_result = coroutine_handle<>;
inline coroutine_handle<> transfer(coroutine_handle<> next) { return next; }
#endif

// The launch policy for work started aside while the caller goes on. Without threads (the
// WebAssembly build) std::async(std::launch::async) cannot start one, and libc++ 13 does not
// throw then but waits for ever on the task it half made: the work waits for the first get().
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr std::launch launch_aside = std::launch::deferred;
#else
inline constexpr std::launch launch_aside = std::launch::async;
#endif

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// from_chars for float and double in the general format, as the standard one reads them: an
// optional '-' (no '+', no leading blanks), decimal digits with an optional point and exponent,
// or inf, infinity, nan, nan(chars) in any case. Correctly rounded; a value too large or too
// small for the type is result_out_of_range and leaves value as it was. Always built, so that
// the native tests can hold it against the standard one.
std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value);
std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value);

using std::from_chars;
#if !defined(__cpp_lib_to_chars)
inline std::from_chars_result from_chars(const char* first, const char* last, double& value) {
  return FromCharsFallback(first, last, value);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& value) {
  return FromCharsFallback(first, last, value);
}
#endif

}  // namespace compat
