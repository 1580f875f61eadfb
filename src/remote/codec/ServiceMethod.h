#pragma once
// The declarative description of one method of a remote service, and the
// encoding and decoding of its whole request and response:
//
//   const ServiceMethod<tvRTServiceResult, In<tvRTLoginRequest>, Out<tvRTLoginResponse>>
//       Login{"B2BService", "Login", {"LoginRequest", "LoginResponse"}};
//
// R is the result type (void for none); P are the parameters in declaration
// order, each In<T>, Out<T> or InOut<T> (a text parameter may name its kind:
// In<std::string, WireType::WideString>). A structure type T is passed as
// Struct<T>, anything else as itself. Every call takes all parameters in
// order: the encoder ignores what does not travel in that direction.
//
// Client:  Bytes req = Login.encodeRequest(clientId, request, response);
//          Struct<tvRTServiceResult> r = Login.decodeResponse(reply, request, response);
// Server:  MessageReader m(req); ... Login.decodeRequest(m, request, response);
//          Bytes reply = Login.encodeResponse(m.clientId(), result, request, response);
//
// The request carries the in and in-out parameters; the response, named
// "<Method>Response", the result and then the out and in-out parameters.
//
// Throws: MessageFormatError for a malformed message (also for values left
// over after the last one, and for a response that names another method);
// RemoteException from decodeResponse() when the
// server answered with an exception message.

#include "common/LogText.h"
#include "remote/codec/MessageFormatError.h"
#include "remote/codec/MessageReader.h"
#include "remote/codec/MessageWriter.h"
#include "remote/codec/ValueCodec.h"
#include "remote/codec/WireFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>

namespace tonvel {

enum class ParamDirection { In, Out, InOut };

// The C++ type a parameter or result of remote type T is held in.
template <typename T>
using RemoteValue = std::conditional_t<std::is_base_of_v<RemoteStruct, T>, Struct<T>, T>;

template <typename T, WireType Text = WireType::AnsiString>
struct In {
  using Value = RemoteValue<T>;
  static constexpr ParamDirection direction = ParamDirection::In;
  static constexpr WireType text = Text;
};

template <typename T, WireType Text = WireType::AnsiString>
struct Out {
  using Value = RemoteValue<T>;
  static constexpr ParamDirection direction = ParamDirection::Out;
  static constexpr WireType text = Text;
};

template <typename T, WireType Text = WireType::AnsiString>
struct InOut {
  using Value = RemoteValue<T>;
  static constexpr ParamDirection direction = ParamDirection::InOut;
  static constexpr WireType text = Text;
};

// The "result" of a method without one.
struct NoResult {};

template <typename R, typename... P>
class ServiceMethod {
public:
  using Result = std::conditional_t<std::is_void_v<R>, NoResult, RemoteValue<std::conditional_t<std::is_void_v<R>, int, R>>>;
  static constexpr std::size_t ParamCount = sizeof...(P);
  static constexpr std::array<ParamDirection, sizeof...(P)> directions{P::direction...};

  // answerLimit: the largest answer body the method expects (after
  // inflating); the client refuses a larger one.
  ServiceMethod(std::string service, std::string name, std::array<std::string, sizeof...(P)> paramNames = {},
                std::size_t answerLimit = WireFormat::SmallAnswerLimit)
      : service_(std::move(service)),
        name_(std::move(name)),
        paramNames_(std::move(paramNames)),
        answerLimit_(answerLimit) {}

  const std::string& service() const { return service_; }
  const std::string& name() const { return name_; }
  const std::string& paramName(std::size_t i) const { return paramNames_.at(i); }
  std::size_t answerLimit() const { return answerLimit_; }

  // Client side.
  Bytes encodeRequest(const Guid& clientId, const typename P::Value&... args) const {
    return encodeRequestWith(MessageOptions{}, clientId, args...);
  }
  Bytes encodeRequestWith(const MessageOptions& options, const Guid& clientId,
                          const typename P::Value&... args) const {
    MessageWriter m(clientId, service_, name_, (sizeIf<P>(args, false) + ... + std::size_t{0}));
    (writeIf<P>(m.values(), args, false), ...);
    return m.finish(options);
  }
  Result decodeResponse(std::span<const std::uint8_t> message, typename P::Value&... args) const {
    return decodeResponseWith(MessageLimits{}, message, args...);
  }
  Result decodeResponseWith(const MessageLimits& limits, std::span<const std::uint8_t> message,
                            typename P::Value&... args) const {
    MessageLimits answerLimits = limits;
    answerLimits.maxInflatedSize = std::min(limits.maxInflatedSize, answerLimit_);
    MessageReader m(message, answerLimits);
    m.throwIfException();
    // An answer for another method would fill the out parameters with the
    // wrong meaning (a GetData answer taken as a login): refuse it whole.
    if (m.methodName() != MessageWriter::responseName(name_))
      throw MessageFormatError("the answer names the method \"" + LogSafeText(m.methodName()) + "\", not \"" +
                               MessageWriter::responseName(name_) + "\" of the request");
    Result result{};
    if constexpr (!std::is_void_v<R>) ValueCodec<Result>::read(m.values(), result, WireType::AnsiString);
    (readIf<P>(m.values(), args, true), ...);
    m.values().expectEnd();
    return result;
  }

  // Server side: the values of a request opened with MessageReader.
  void decodeRequest(MessageReader& m, typename P::Value&... args) const {
    (readIf<P>(m.values(), args, false), ...);
    m.values().expectEnd();
  }
  Bytes encodeResponse(const Guid& clientId, const Result& result, const typename P::Value&... args) const {
    return encodeResponseWith(MessageOptions{}, clientId, result, args...);
  }
  Bytes encodeResponseWith(const MessageOptions& options, const Guid& clientId, const Result& result,
                           const typename P::Value&... args) const {
    std::size_t valuesSize = (sizeIf<P>(args, true) + ... + std::size_t{0});
    if constexpr (!std::is_void_v<R>) valuesSize += ValueCodec<Result>::size(result, WireType::AnsiString);
    MessageWriter m(clientId, service_, MessageWriter::responseName(name_), valuesSize);
    if constexpr (!std::is_void_v<R>) ValueCodec<Result>::write(m.values(), result, WireType::AnsiString);
    (writeIf<P>(m.values(), args, true), ...);
    return m.finish(options);
  }

private:
  static bool travels(ParamDirection d, bool inResponse) {
    return d == ParamDirection::InOut || (d == ParamDirection::Out) == inResponse;
  }
  template <typename Param>
  static std::size_t sizeIf(const typename Param::Value& v, bool inResponse) {
    return travels(Param::direction, inResponse) ? ValueCodec<typename Param::Value>::size(v, Param::text) : 0;
  }
  template <typename Param>
  static void writeIf(BinaryWriter& w, const typename Param::Value& v, bool inResponse) {
    if (travels(Param::direction, inResponse)) ValueCodec<typename Param::Value>::write(w, v, Param::text);
  }
  template <typename Param>
  static void readIf(BinaryReader& r, typename Param::Value& v, bool inResponse) {
    if (travels(Param::direction, inResponse)) ValueCodec<typename Param::Value>::read(r, v, Param::text);
  }

  std::string service_;
  std::string name_;
  std::array<std::string, sizeof...(P)> paramNames_;
  std::size_t answerLimit_;
};

} // namespace tonvel
