#pragma once
// What a read returns: the value it read, or the server's text when it failed.
//
//   Result<ProductRecord> r = service.loadProduct(kode);
//   if (!r) { Messages::dbError(r.error(), this); return; }
//   showRecord(*r);
//
// A read that finds nothing is not a failure: it returns an empty value (an empty optional, no
// rows), as the caller's type says.

#include <QString>
#include <utility>
#include <variant>

struct ReadFailure {
  QString error;  // the server's text
};

template <class T>
class Result {
public:
  Result(const T& value) : v_(value) {}                    // NOLINT: a value is a result
  Result(T&& value) : v_(std::move(value)) {}              // NOLINT
  Result(ReadFailure failure) : v_(std::move(failure)) {}  // NOLINT

  static Result failure(const QString& error) { return Result(ReadFailure{error}); }

  bool ok() const { return std::holds_alternative<T>(v_); }
  explicit operator bool() const { return ok(); }

  // The value; only when ok().
  const T& value() const& { return std::get<T>(v_); }
  T& value() & { return std::get<T>(v_); }
  T&& value() && { return std::get<T>(std::move(v_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  // The value, or `fallback` when the read failed.
  T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }
  // The server's text; empty when ok().
  QString error() const { return ok() ? QString() : std::get<ReadFailure>(v_).error; }

private:
  std::variant<T, ReadFailure> v_;
};
