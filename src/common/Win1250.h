#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace common {

// Text crosses into the database and into the ledger file as Windows-1250. A character
// that code page cannot hold must never be replaced silently (a '?' in a partner's name
// is lost data), so encoding reports the first offending character instead.
struct Win1250Result {
    QByteArray bytes;
    std::optional<QString> badCharacter;  // set when the text cannot be encoded
};

Win1250Result toWin1250(const QString& text);
QString fromWin1250(const QByteArray& bytes);
QString fromWin1250(const char* data, qsizetype size);

// The Hungarian message shown when text cannot be stored.
QString win1250ErrorText(const QString& badCharacter);

}  // namespace common
