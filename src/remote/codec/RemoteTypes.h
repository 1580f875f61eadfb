#pragma once
// Everything a service contract needs: remote structures, arrays,
// enumerations and service methods, declared once each.
//
// A structure is a class with plain members and one TONVEL_REMOTE_STRUCT
// line naming the class, its base structure (::tonvel::RemoteStruct for
// none) and its own fields. The members carry the wire names; the wire type
// follows from the member type (int32_t Integer, int64_t Int64, Currency,
// DateTime, bool Boolean, std::string AnsiString, Bytes Binary, Guid, RemoteVariant,
// an enumeration, Struct<T>, Array<E>; see ValueCodec.h). List the fields in
// declaration order; the codec sends them in case-blind name order over the
// structure and all its bases.
//
//   TONVEL_REMOTE_ENUM(tvDataFileID, tvDataFileID_AltUnit, tvDataFileID_Barcode);
//
//   struct tvRTParamItem : tonvel::RemoteStruct {
//     std::int32_t ParamID = 0;
//     std::string ParamName;
//     tonvel::RemoteVariant ParamValue;
//     TONVEL_REMOTE_STRUCT(tvRTParamItem, tonvel::RemoteStruct,
//       TONVEL_FIELD(ParamID), TONVEL_FIELD(ParamName), TONVEL_FIELD(ParamValue))
//   };
//   using tvRTParamList = tonvel::Array<tvRTParamItem>;
//
//   struct tvRTGetDocumentResponse : tvRTLoginResponse {
//     std::string DocumentName;                  // WideString on the wire
//     tonvel::Bytes DocumentDataStream;
//     TONVEL_REMOTE_STRUCT(tvRTGetDocumentResponse, tvRTLoginResponse,
//       TONVEL_FIELD_AS(DocumentName, WideString), TONVEL_FIELD(DocumentDataStream))
//   };
//
// Nested structures (Struct<T>) and arrays (Array<E>) start absent and travel
// as nil until something creates them: non-const access to a Struct creates
// it, add()/clear()/create() make an array present (and empty stays empty).
//
// A service method is one line (see ServiceMethod.h):
//
//   inline const tonvel::ServiceMethod<tvRTServiceResult,
//       tonvel::In<tvRTLoginRequest>, tonvel::Out<tvRTLoginResponse>>
//       Login{"B2BService", "Login", {"LoginRequest", "LoginResponse"}};
//
//   tonvel::Struct<tvRTLoginRequest> request;  request->CDo = 42;
//   tonvel::Struct<tvRTLoginResponse> response;
//   tonvel::Bytes wire = Login.encodeRequest(clientId, request, response);
//   tonvel::Struct<tvRTServiceResult> result = Login.decodeResponse(reply, request, response);
//
// Every structure registers its name before main, so a structure read by
// name is created as its own class. Names must be unique (case-blind).

#include "remote/codec/Array.h"
#include "remote/codec/Bytes.h"
#include "remote/codec/EnumType.h"
#include "remote/codec/Field.h"
#include "remote/codec/Guid.h"
#include "remote/codec/RemoteStruct.h"
#include "remote/codec/ServiceMethod.h"
#include "remote/codec/Struct.h"
#include "remote/codec/StructRegistry.h"
#include "remote/codec/StructType.h"
#include "remote/codec/RemoteVariant.h"

#include "common/Currency.h"
#include "common/DateTime.h"

#include <cstdint>
#include <string>

// Inside the class body: the description of Class (base Base, own fields).
#define TONVEL_REMOTE_STRUCT(Class, Base, ...)                                                   \
public:                                                                                          \
  static const ::tonvel::StructType& staticType() {                                              \
    using Self [[maybe_unused]] = Class;                                                         \
    static const ::tonvel::StructType type = ::tonvel::StructType::describe<Class, Base>(        \
        #Class, {__VA_ARGS__});                                                                  \
    return type;                                                                                 \
  }                                                                                              \
  const ::tonvel::StructType& type() const override { return staticType(); }                     \
                                                                                                 \
private:                                                                                         \
  static inline const bool tonvelRegistered_ = ::tonvel::StructRegistry::add(staticType());      \
                                                                                                 \
public:

// One field of the structure being described: the member of that name.
#define TONVEL_FIELD(Member) ::tonvel::field(#Member, &Self::Member)
// A text field (or array of text) of another kind: WideString or Utf8String.
#define TONVEL_FIELD_AS(Member, TextKind) ::tonvel::field(#Member, &Self::Member, ::tonvel::WireType::TextKind)

// An enumeration whose values travel as their ordinals 0, 1, 2 ... in the
// order given; values carry their type's prefix, so the enumeration is
// unscoped.
#define TONVEL_REMOTE_ENUM(Name, ...)                                                            \
  enum Name : std::int32_t { __VA_ARGS__ };                                                      \
  inline const ::tonvel::EnumType& remoteEnumType(Name) {                                        \
    static const ::tonvel::EnumType type(#Name, #__VA_ARGS__);                                   \
    return type;                                                                                 \
  }
