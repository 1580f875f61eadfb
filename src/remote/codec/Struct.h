#pragma once
// A nested structure member (or parameter): owns one object of T or of a
// type derived from T, or nothing (absent, written as nil).
//
// Non-const access creates an empty T on first use, as the contract asks
// ("reading ClientInfo of a request creates it"); const access to an absent
// structure sees a shared empty T and creates nothing. Copies are deep.

#include "remote/codec/RemoteStruct.h"
#include "remote/codec/StructType.h"

#include <memory>
#include <type_traits>
#include <utility>

namespace tonvel {

template <typename T>
class Struct {
public:
  Struct() = default;
  // Present, holding a copy of value.
  Struct(T value) : p_(std::make_unique<T>(std::move(value))) {}
  explicit Struct(std::unique_ptr<T> p) : p_(std::move(p)) {}
  Struct(const Struct& other) : p_(other.p_ ? cloneOf(*other.p_) : nullptr) {}
  Struct(Struct&&) noexcept = default;
  Struct& operator=(const Struct& other) {
    if (this != &other) p_ = other.p_ ? cloneOf(*other.p_) : nullptr;
    return *this;
  }
  Struct& operator=(Struct&&) noexcept = default;

  bool present() const { return p_ != nullptr; }
  explicit operator bool() const { return present(); }

  T& get() {
    if (!p_) p_ = std::make_unique<T>();
    return *p_;
  }
  const T& get() const { return p_ ? *p_ : empty(); }
  T* operator->() { return &get(); }
  const T* operator->() const { return &get(); }
  T& operator*() { return get(); }
  const T& operator*() const { return get(); }

  // The object, or nullptr when absent; creates nothing.
  T* ifPresent() { return p_.get(); }
  const T* ifPresent() const { return p_.get(); }

  // Replaces the content with a new empty D (T or a type derived from it).
  template <typename D = T>
  D& emplace() {
    static_assert(std::is_base_of_v<T, D>);
    auto d = std::make_unique<D>();
    D& ref = *d;
    p_ = std::move(d);
    return ref;
  }
  void reset() { p_.reset(); }

  // Takes an object the reader created after checking that it is a T.
  void adopt(std::unique_ptr<RemoteStruct> s) { p_.reset(static_cast<T*>(s.release())); }

private:
  static std::unique_ptr<T> cloneOf(const T& s) {
    return std::unique_ptr<T>(static_cast<T*>(s.type().clone(s).release()));
  }
  static const T& empty() {
    static const T e;
    return e;
  }

  std::unique_ptr<T> p_;
};

} // namespace tonvel
