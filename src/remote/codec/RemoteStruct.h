#pragma once
// Base of every remote structure (a complex type of a service contract).
// A structure is a class with plain public members; its description (name,
// base, fields) is given once with TONVEL_REMOTE_STRUCT, see RemoteTypes.h.

namespace tonvel {

class StructType;

class RemoteStruct {
public:
  virtual ~RemoteStruct() = default;
  // The description of the object's actual (most derived) type.
  virtual const StructType& type() const = 0;

protected:
  RemoteStruct() = default;
  RemoteStruct(const RemoteStruct&) = default;
  RemoteStruct(RemoteStruct&&) = default;
  RemoteStruct& operator=(const RemoteStruct&) = default;
  RemoteStruct& operator=(RemoteStruct&&) = default;
};

} // namespace tonvel
