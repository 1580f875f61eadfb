#pragma once
// The description of one remote structure: its name, its base structure and
// its own fields. It orders all fields (inherited ones included) for the wire
// and creates and copies objects of the type.
//
// Throws: std::logic_error from the constructor when two fields of the type
// and its bases have the same name (ignoring case) - a contract error.

#include "remote/codec/RemoteStruct.h"
#include "remote/codec/WireType.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tonvel {

class BinaryWriter;
class BinaryReader;
class EnumType;

// What a member holds beyond its wire type, for code that walks structures
// into other forms (the profile XML): the wire type of an array's elements
// and the enumeration of an enumeration member or of an array's elements.
struct FieldShape {
  WireType element = WireType::Integer; // arrays only
  const EnumType* enumType = nullptr;
};

// Reads and writes one member of a structure object, and tells the room it
// takes in a message (see BinaryWriter::textSize for what text counts).
class FieldAccessor {
public:
  virtual ~FieldAccessor() = default;
  virtual std::size_t size(const RemoteStruct& owner) const = 0;
  virtual void write(const RemoteStruct& owner, BinaryWriter& out) const = 0;
  virtual void read(RemoteStruct& owner, BinaryReader& in) const = 0;
  virtual FieldShape shape() const { return {}; }
};

class Field {
public:
  Field(std::string name, WireType wire, std::shared_ptr<const FieldAccessor> access)
      : name_(std::move(name)), wire_(wire), access_(std::move(access)) {}
  const std::string& name() const { return name_; }
  WireType wire() const { return wire_; }
  std::size_t size(const RemoteStruct& owner) const { return access_->size(owner); }
  void write(const RemoteStruct& owner, BinaryWriter& out) const { access_->write(owner, out); }
  void read(RemoteStruct& owner, BinaryReader& in) const { access_->read(owner, in); }
  FieldShape shape() const { return access_->shape(); }

private:
  std::string name_;
  WireType wire_;
  std::shared_ptr<const FieldAccessor> access_;
};

// Case-blind name order of the wire: ordinal compare after upper-casing, so
// digits sort before letters and '_' after them.
bool fieldNameLess(std::string_view a, std::string_view b);
bool namesEqualIgnoringCase(std::string_view a, std::string_view b);

class StructType {
public:
  using Factory = std::unique_ptr<RemoteStruct> (*)();
  using Cloner = std::unique_ptr<RemoteStruct> (*)(const RemoteStruct&);

  StructType(std::string name, const StructType* base, std::vector<Field> ownFields, Factory create,
             Cloner clone);
  StructType(const StructType&) = delete;
  StructType& operator=(const StructType&) = delete;
  StructType(StructType&&) = default;

  // The description of T (derived from Base, or Base = RemoteStruct for none).
  template <typename T, typename Base>
  static StructType describe(std::string name, std::vector<Field> ownFields) {
    static_assert(std::is_base_of_v<RemoteStruct, Base> && std::is_base_of_v<Base, T>);
    const StructType* base = nullptr;
    if constexpr (!std::is_same_v<Base, RemoteStruct>) base = &Base::staticType();
    return StructType(
        std::move(name), base, std::move(ownFields),
        []() -> std::unique_ptr<RemoteStruct> { return std::make_unique<T>(); },
        [](const RemoteStruct& s) -> std::unique_ptr<RemoteStruct> {
          return std::make_unique<T>(static_cast<const T&>(s));
        });
  }

  const std::string& name() const { return name_; }
  const StructType* base() const { return base_; }
  const std::vector<Field>& ownFields() const { return ownFields_; }
  // All fields, the bases' included, in the order they travel.
  const std::vector<const Field*>& wireFields() const;
  // All fields, the root base's first, each type's in declaration order.
  const std::vector<const Field*>& declaredFields() const { return declared_; }
  const Field* findField(std::string_view name) const;

  // True when this type is `other` or derives from it.
  bool isA(const StructType& other) const;
  std::unique_ptr<RemoteStruct> create() const { return create_(); }
  std::unique_ptr<RemoteStruct> clone(const RemoteStruct& s) const { return clone_(s); }

private:
  std::string name_;
  const StructType* base_;
  std::vector<Field> ownFields_;
  std::vector<const Field*> declared_;
  std::vector<const Field*> byName_;
  Factory create_;
  Cloner clone_;
};

} // namespace tonvel
