#pragma once

#include <string>
#include <utility>
#include <variant>

namespace platform {

// Why an operation failed: a code the caller can branch on and a detail that
// names the field and what was found, for tools and test failures.
template <typename Code>
struct Failure {
  Code code;
  std::string detail;
};

// Value or failure. Core functions return this instead of throwing, so no
// exception crosses a subsystem boundary.
template <typename T, typename Code>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Failure<Code> failure) : state_(std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Failure<Code>& failure() const { return std::get<1>(state_); }
  Code code() const { return failure().code; }

 private:
  std::variant<T, Failure<Code>> state_;
};

// The value of a result that has nothing to give back but success.
using Done = std::monostate;

template <typename Code>
Failure<Code> fail(Code code, std::string detail = {}) {
  return Failure<Code>{code, std::move(detail)};
}

// The one sibling, for failures a caller only reports and never branches on
// (an option mistyped on a command line, a manifest the author must mend):
// the detail is the whole reason.
enum class Reason { Given };
template <typename T>
using Reported = Result<T, Reason>;

inline Failure<Reason> failBecause(std::string detail) {
  return Failure<Reason>{Reason::Given, std::move(detail)};
}

}  // namespace platform
