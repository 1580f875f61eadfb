#pragma once
// The requests of the ordering service and the operation text each one
// shows in its dialogs.

#include <string>

namespace tonvel {

enum TRequestType { rtLogin, rtGetData, rtGetUpdate, rtGetDocList, rtGetDocument, rtUpdateOrder, rtSaveOrder, rtFetchNext };

// Throws TonvelError "[InvokeRequest] Unknown RequestType!" for a value
// outside the enumeration.
std::string GetRequestMsg(TRequestType type);

} // namespace tonvel
