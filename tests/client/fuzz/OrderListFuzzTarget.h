#pragma once
// The body of the order-list answer's fuzz target, shared by the libFuzzer
// entry (OrderListFuzz.cpp, clang builds) and the bounded run of every
// build (OrderListFuzzTest.cpp): any bytes as the answer to GetDocList of
// the customer's orders either are refused (a malformed message, the
// server's exception, a damaged data set) or give a list the client loads
// into a table as it loads vtDocList, and every row of it can be read.
//
// The first byte steers: bit 0 set, the rest is taken as the data set and
// travels inside a well-formed answer, so damage reaches the table reader;
// otherwise the rest is the whole answer message.

#include "remote/codec/MessageFormatError.h"
#include "remote/codec/RemoteException.h"
#include "remote/contracts/FunctionTransport.h"
#include "remote/contracts/IB2BService.h"
#include "remote/contracts/TB2BService_Proxy.h"
#include "store/TCustomMemTable.h"
#include "store/TableFormat.h"

#include <cstddef>
#include <cstdint>

namespace tonvel::fuzz {

inline const Guid& OrderListClientId() {
  static const Guid id = Guid::parse("{6B1D3C2A-0F4E-4D5B-9A7C-1E2F3A4B5C6D}");
  return id;
}

// The server's answer to a list of the customer's orders carrying `stream`.
inline Bytes OrderListAnswer(const Bytes& stream, bool compress = false) {
  Struct<tvRTServiceResult> result;
  result->ResultType = tvResultType_Success;
  Struct<tvRTGetDocListResponse> response;
  response->DocListDataSet->DataSetStream = stream;
  response->DocListDataSet->Eof = true;
  return B2BServiceMethods::GetDocList.encodeResponseWith(MessageOptions{.compress = compress}, OrderListClientId(),
                                                          result, Struct<tvRTGetDocListRequest>(), response);
}

inline void ReadAnyOrderListAnswer(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const Bytes rest(data + 1, data + size);
  const Bytes answer = (data[0] & 1) ? OrderListAnswer(rest, data[0] & 2) : rest;
  FunctionTransport transport(FunctionTransport::Post([&answer](const Bytes&) { return answer; }));
  TB2BService_Proxy proxy(transport, OrderListClientId());
  Struct<tvRTGetDocListRequest> request;
  request->DocType = 1;
  Struct<tvRTGetDocListResponse> response;
  try {
    proxy.GetDocList(request, response);
  } catch (const MessageFormatError&) {
    return;
  } catch (const RemoteException&) {
    return;
  }
  if (!response || !response->DocListDataSet) return;
  TCustomMemTable list;
  try {
    list.LoadFromBytes(response->DocListDataSet->DataSetStream, TDataSource::dsOutside);
  } catch (const ETableFormatError&) {
    return;
  }
  list.Last();
  for (list.First(); !list.Eof(); list.Next())
    for (int i = 0; i < list.FieldCount(); ++i) (void)list.Fields(i).Value().debugString();
}

} // namespace tonvel::fuzz
