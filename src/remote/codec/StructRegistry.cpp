/*
 * Keeps one process-wide map from structure name to StructType, ordered and searched case-blind
 * through fieldNameLess, and guarded by a mutex for add() and find().
 */
#include "remote/codec/StructRegistry.h"

#include "remote/codec/StructType.h"

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace tonvel {

namespace {

struct CaseBlindLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return fieldNameLess(a, b);
  }
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, const StructType*, CaseBlindLess> types;
};

Registry& registry() {
  // A function-local static exists before the first add(), whatever order the static registration
  // flags run in.
  static Registry r;
  return r;
}

} // namespace

bool StructRegistry::add(const StructType& type) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto [it, inserted] = r.types.emplace(type.name(), &type);
  // Registering the same type again passes; a different type under a name equal ignoring case
  // throws.
  if (!inserted && it->second != &type)
    throw std::logic_error("two remote structures are named " + type.name());
  return true;
}

const StructType* StructRegistry::find(std::string_view name) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.types.find(name);
  return it == r.types.end() ? nullptr : it->second;
}

} // namespace tonvel
