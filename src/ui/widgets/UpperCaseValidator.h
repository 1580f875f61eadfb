#pragma once
// Search edits show (and search) what is typed in upper case, as the codes are.

#include <QValidator>

namespace tonvel {

class UpperCaseValidator final : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

} // namespace tonvel
