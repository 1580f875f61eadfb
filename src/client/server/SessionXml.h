#pragma once
// The session data of a stored profile as self-describing XML text: the root
// element is named after the structure's type and declares the XML Schema
// instance and SOAP encoding namespaces; every field is a child element
// named after it, a nested structure carries its type in xsi:type, an absent
// structure or array is marked xsi:nil="true", array elements are <item>
// children, binaries and variants travel as base64. The form is built from
// the contract descriptions, so it follows every field of every type, and
// reading it back rebuilds the structure unchanged.
//
// The reader parses with pugixml's defaults: no document type declarations
// are processed, so no external entity is ever loaded.
//
// Throws: SessionXmlError from StructFromXml for text that is not XML, a
// root of another type, an unknown structure type or a value that does not
// read as its field's type; StructToXml passes on what the codec throws.

#include "remote/codec/RemoteStruct.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tonvel {

class SessionXmlError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The XML text of `value` (compact, no indentation).
std::string StructToXml(const RemoteStruct& value);
// Reads text written by StructToXml into `target`, whose type must be the
// root element's; `target` is changed only when the whole text reads.
void StructFromXml(std::string_view xml, RemoteStruct& target);

} // namespace tonvel
