// Value expressions (`text Canvas/Title`, `position.y @Gameplay.truck`, `pref int coinss`...)
// and the conditions of `expect` and `until`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/reading.h"

namespace runner {

struct Expression {
  std::string text;  // as written
  Evaluator evaluate;
};

// Reads every token of args as one expression: a built-in value form or an extension's.
Expression ParseExpression(ArgReader& args);

struct Condition {
  Expression expression;
  CompareOp op = CompareOp::Equal;
  std::string expected;
  std::optional<double> expectedNumber;  // expected read as a number, when it is one
  std::string expectedAsWritten;         // quotes included, for the failure

  bool Holds(const Reading& reading) const;
  // "EXPR: expected X, got Y" (or "got nothing (why)").
  std::string Failure(const Reading& reading) const;
};

// Reads `EXPR OP VALUE`, leaving any tokens after VALUE (such as `within S`) in args.
Condition ParseCondition(ArgReader& args);

}  // namespace runner
