#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace reports {

// Reads a date typed in the Hungarian order year, month, day: "2008. 03. 05.",
// "2008.3.5", "08.03.05", "20080305" or "080305". Two-digit years are read with the
// epoch 1950 (50–99 → 1950–1999, 00–49 → 2000–2049). Empty or impossible text gives
// nothing.
std::optional<QDate> parseDate(const QString& text);

}  // namespace reports
