#pragma once
// Opening a file or web address in the application the desktop associates
// with it (a PDF copy of a document, a product sheet, a web page).
//
// Throws: implementations report failure through the result, not by
// throwing (std::bad_alloc aside).

#include <string>

namespace tonvel {

class Launcher {
public:
  virtual ~Launcher() = default;
  // True when the opener was started; otherwise false with the reason in
  // errorText.
  virtual bool open(const std::string& pathOrUrl, std::string& errorText) = 0;
};

} // namespace tonvel
