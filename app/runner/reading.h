// A value as the scenario language prints and compares it, or the reason nothing could be read.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

struct Reading {
  std::string text;                // the printed form
  std::string problem;             // set when nothing was read: names the target and what is missing
  std::vector<std::string> notes;  // lines `print` writes to the log before the value (the layout faults)

  bool ok() const { return problem.empty(); }

  static Reading Text(std::string text);
  static Reading Bool(bool value);
  static Reading Int(long long value);
  static Reading Number(double value);
  static Reading Vector(std::span<const float> components);
  static Reading Missing(std::string problem);
};

// Numbers print with three decimals; a value that rounds to zero prints without a sign.
std::string FormatNumber(double value);

// The number a text reads as: an optional sign, digits with an optional fraction and exponent.
// Anything else (blanks, "inf", "0x10", "true") is not a number.
std::optional<double> ReadNumber(std::string_view text);

enum class CompareOp { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

std::optional<CompareOp> CompareOpFromToken(std::string_view token);
std::string_view CompareOpText(CompareOp op);

// Numbers compare within 0.001 when both sides read as numbers; otherwise the texts compare,
// and only == and != can hold.
bool Compare(std::string_view actual, CompareOp op, std::string_view expected);
// The same with the expected value's number read already (ReadNumber), for a check made every frame.
bool Compare(std::string_view actual, CompareOp op, std::string_view expected, std::optional<double> expectedNumber);

}  // namespace runner
