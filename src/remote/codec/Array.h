#pragma once
// A remote array member: a counted sequence of E that may be absent (nil).
// E is a simple value (int32_t, std::string, an enumeration, ...) or a
// remote structure; structure elements are held as Struct<E>, so each may be
// of a derived type, and iterating yields E&.
//
// Absent and empty are different and survive a round trip: a new array is
// absent; add(), create() and clear() make it present; reset() makes it
// absent again. Reading (size, iteration, operator[]) creates nothing.
//
// Throws: std::out_of_range from at().

#include "remote/codec/RemoteStruct.h"
#include "remote/codec/Struct.h"

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace tonvel {

template <typename E>
class Array {
public:
  static constexpr bool HoldsStructs = std::is_base_of_v<RemoteStruct, E>;
  using Element = std::conditional_t<HoldsStructs, Struct<E>, E>;
  using Storage = std::vector<Element>;

  template <typename It, typename Ref>
  class Iter {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using reference = Ref;
    Iter() = default;
    explicit Iter(It it) : it_(it) {}
    Ref operator*() const {
      if constexpr (HoldsStructs) return **it_; else return *it_;
    }
    auto operator->() const { return &**this; }
    Iter& operator++() { ++it_; return *this; }
    Iter operator++(int) { Iter t = *this; ++it_; return t; }
    Iter& operator--() { --it_; return *this; }
    Iter& operator+=(difference_type n) { it_ += n; return *this; }
    friend Iter operator+(Iter a, difference_type n) { return a += n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.it_ - b.it_; }
    bool operator==(const Iter& o) const { return it_ == o.it_; }

  private:
    It it_{};
  };
  using iterator = Iter<typename Storage::iterator, E&>;
  using const_iterator = Iter<typename Storage::const_iterator, const E&>;

  bool present() const { return present_; }
  std::size_t size() const { return items_.size(); }
  std::size_t count() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  E& operator[](std::size_t i) { return deref(items_[i]); }
  const E& operator[](std::size_t i) const { return deref(items_[i]); }
  E& at(std::size_t i) { return deref(items_.at(i)); }
  const E& at(std::size_t i) const { return deref(items_.at(i)); }

  iterator begin() { return iterator(items_.begin()); }
  iterator end() { return iterator(items_.end()); }
  const_iterator begin() const { return const_iterator(items_.begin()); }
  const_iterator end() const { return const_iterator(items_.end()); }

  // Appends an empty element and returns it.
  E& add() {
    present_ = true;
    items_.emplace_back();
    return deref(items_.back());
  }
  E& add(E value) {
    present_ = true;
    items_.emplace_back(std::move(value));
    return deref(items_.back());
  }
  void erase(std::size_t i) { items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i)); }
  // Index of the first element equal to v (simple elements), or -1.
  std::ptrdiff_t indexOf(const E& v) const
    requires(!HoldsStructs)
  {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == v) return static_cast<std::ptrdiff_t>(i);
    return -1;
  }

  // Present and empty.
  void create() { present_ = true; }
  void clear() {
    present_ = true;
    items_.clear();
  }
  // Absent.
  void reset() {
    present_ = false;
    items_.clear();
  }

  // The elements as held (Struct<E> for structures), for the codec.
  Storage& elements() { return items_; }
  const Storage& elements() const { return items_; }

private:
  static E& deref(Element& e) {
    if constexpr (HoldsStructs) return *e; else return e;
  }
  static const E& deref(const Element& e) {
    if constexpr (HoldsStructs) return *e; else return e;
  }

  Storage items_;
  bool present_ = false;
};

} // namespace tonvel
