#pragma once
// How the windows write the core's texts, money and colours.

#include "common/Currency.h"
#include "common/CzechCount.h"
#include "common/LocaleText.h"

#include <QColor>
#include <QString>

#include <string>

namespace tonvel {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// "1 234,50 EUR".
inline QString MoneyText(Currency value) { return Q(FormatNumber(value, 2)) + QStringLiteral(" EUR"); }

// "1 položka", "3 položky", "5 položek"; "1 záznam", "3 záznamy", "5 záznamů".
inline QString ItemsText(int64_t count) { return Q(CountText(count, "položka", "položky", "položek")); }
inline QString RecordsText(int64_t count) { return Q(CountText(count, "záznam", "záznamy", "záznamů")); }

// The colours the windows name (the classic sixteen of a desktop palette).
namespace UiColor {
inline const QColor Grey{0x80, 0x80, 0x80};
inline const QColor Blue{0x00, 0x00, 0xFF};
inline const QColor Red{0xFF, 0x00, 0x00};
inline const QColor Purple{0x80, 0x00, 0x80};
inline const QColor Green{0x00, 0x80, 0x00};
inline const QColor Navy{0x00, 0x00, 0x80};
inline const QColor Teal{0x00, 0x80, 0x80};
inline const QColor Yellow{0xFF, 0xFF, 0x00};
} // namespace UiColor

} // namespace tonvel
