#pragma once

#include <string>
#include <vector>

namespace tonvel {

// One HTTP request header. An empty value is sent as an empty header, not
// dropped.
struct HttpHeader {
  std::string name;
  std::string value;
};

using HttpHeaders = std::vector<HttpHeader>;

} // namespace tonvel
