#pragma once
// field(): the description of one member of a remote structure, built from a
// pointer to the member. The wire type follows from the member's type (see
// ValueCodec.h); a text member is an AnsiString unless `text` says
// WideString or Utf8String (for an array of text, this is the elements' kind).

#include "remote/codec/StructType.h"
#include "remote/codec/ValueCodec.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace tonvel {

namespace Internal {

template <typename M>
struct ArrayElementOf {
  using type = void;
};
template <typename E>
struct ArrayElementOf<Array<E>> {
  using type = E;
};

template <typename M>
FieldShape shapeOf(WireType text) {
  FieldShape s;
  using E = typename ArrayElementOf<M>::type;
  if constexpr (RemoteEnum<M>) {
    s.enumType = &remoteEnumType(M{});
  } else if constexpr (!std::is_void_v<E>) {
    s.element = wireTypeOf<typename Array<E>::Element>;
    if (s.element == WireType::AnsiString) s.element = text;
    if constexpr (RemoteEnum<E>) s.enumType = &remoteEnumType(E{});
  }
  return s;
}

template <typename Owner, typename M>
class MemberAccessor final : public FieldAccessor {
public:
  MemberAccessor(M Owner::*member, WireType text) : member_(member), text_(text) {}
  std::size_t size(const RemoteStruct& owner) const override {
    return ValueCodec<M>::size(static_cast<const Owner&>(owner).*member_, text_);
  }
  void write(const RemoteStruct& owner, BinaryWriter& out) const override {
    ValueCodec<M>::write(out, static_cast<const Owner&>(owner).*member_, text_);
  }
  void read(RemoteStruct& owner, BinaryReader& in) const override {
    ValueCodec<M>::read(in, static_cast<Owner&>(owner).*member_, text_);
  }
  FieldShape shape() const override { return shapeOf<M>(text_); }

private:
  M Owner::*member_;
  WireType text_;
};

} // namespace Internal

template <typename Owner, typename M>
Field field(std::string name, M Owner::*member, WireType text = WireType::AnsiString) {
  static_assert(std::is_base_of_v<RemoteStruct, Owner>);
  if (!isTextWireType(text)) throw std::logic_error("field " + name + ": not a text wire type");
  WireType wire = wireTypeOf<M>;
  if (wire == WireType::AnsiString) wire = text;
  return Field(std::move(name), wire, std::make_shared<Internal::MemberAccessor<Owner, M>>(member, text));
}

} // namespace tonvel
