/*
 * Converts between QString and Windows-1250 bytes, skips the codec when every character is below
 * 0x80, and builds the Hungarian message for text that cannot be stored.
 */
#include "common/Win1250.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace common {

Win1250Result toWin1250(const QString& text)
{
    Win1250Result r;
    // Plain ASCII is the common case (SQL text, keys): no converter needed.
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        r.bytes = text.toLatin1();
        return r;
    }
    QStringEncoder enc("windows-1250");
    r.bytes = enc.encode(text);
    // An encoder error or any 0x1A byte in the output starts the per-character search.
    if (enc.hasError() || r.bytes.contains('\x1a')) {
        // Find the first character that did not survive, for the message.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A surrogate pair is tested as one two-unit character, and the i += len - 1 below
            // skips its low half.
            qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            QString one = text.mid(i, len);
            QStringEncoder e1("windows-1250");
            QByteArray b = e1.encode(one);
            // A literal U+001A in the text encodes to 0x1A on its own, so only other characters
            // producing that byte count as bad.
            if (e1.hasError() || (b.contains('\x1a') && one != QStringLiteral("\x1a"))) {
                r.badCharacter = one;
                break;
            }
            i += len - 1;
        }
        // If no single character fails but the text has no literal U+001A, "?" is reported;
        // whenever a bad character is set the bytes are cleared, so no partial encoding is
        // returned.
        if (!r.badCharacter && !text.contains(QChar(0x1a))) r.badCharacter = QStringLiteral("?");
        if (r.badCharacter) r.bytes.clear();
    }
    return r;
}

QString fromWin1250(const char* data, qsizetype size)
{
    bool ascii = true;
    for (qsizetype i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(data[i]) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return QString::fromLatin1(data, size);
    QStringDecoder dec("windows-1250");
    return dec.decode(QByteArrayView(data, size));
}

QString fromWin1250(const QByteArray& bytes) { return fromWin1250(bytes.constData(), bytes.size()); }

QString win1250ErrorText(const QString& badCharacter)
{
    return QStringLiteral(
               "A szöveg olyan karaktert tartalmaz (\u201e%1\u201d), amelyet az adatbázis "
               "nem tud tárolni. Kérem, javítsa a szöveget!")
        .arg(badCharacter);
}

}  // namespace common
