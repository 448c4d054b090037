/*
 * Builds the fixed-width ledger record. ledgerRecordLine assembles one line as text, field by
 * field, and encodeLedgerLine turns it into Windows-1250 bytes ending in CRLF. LedgerRecordWriter
 * gives the same bytes by copying a pre-encoded template and overwriting only the variable fields
 * at fixed offsets. The writer keeps per-field caches of encoded non-ASCII text and the last
 * currency's bytes. When a fast step fails, it removes what it wrote and falls back to the text
 * routines, which also raise the ReportError for a character the code page cannot hold.
 */
#include "reports/FixedWidth.h"

#include "common/Win1250.h"
#include "reports/ReportError.h"

#include <algorithm>
#include <cstring>

namespace reports {

QString FixedWidth(const QString& text, int width, bool leftAligned, QChar fill)
{
    // Longer text is cut on the right: FixedWidth("ABCDEF", 4, ...) gives "ABCD". Shorter text is
    // padded on the side opposite its alignment.
    if (text.size() >= width) return text.left(width);
    return leftAligned ? text.leftJustified(width, fill) : text.rightJustified(width, fill);
}

QString ledgerHeaderLine() { return FixedWidth(QStringLiteral("VERSION"), 32, true, u' ') + QStringLiteral("42001"); }

namespace {
// Control characters and DEL become blanks, so a field cannot break the line or shift the later
// columns.
QString clean(const QString& text)
{
    QString t = text;
    for (QChar& c : t)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = u' ';
    return t;
}
QString text(const QString& value, int width) { return FixedWidth(clean(value), width, true, u' '); }
// Right-aligned with zero fill: zeros(5, 2) gives "05".
QString zeros(qint64 number, int width) { return FixedWidth(QString::number(number), width, false, u'0'); }
QString blanks(int width) { return QString(width, u' '); }
QString repeat(QChar c, int width) { return QString(width, c); }
}  // namespace

QString ledgerRecordLine(const LedgerItem& item, const QString& feladoKod)
{
    const QDate& d = item.datum;
    const QString year = QString::number(d.year());
    const QString yyyy = FixedWidth(year, 4, true, u' ');
    const QString mm = zeros(d.month(), 2);
    const QString dd = zeros(d.day(), 2);
    const QString yy = QStringLiteral("%1").arg(d.year() % 100, 2, 10, QChar(u'0'));

    const bool negative = item.brutto.isNegative();
    // Thousandths of the currency unit: hundredths times ten is exact.
    const qint64 thousandths = item.brutto.abs().cents() * 10;
    bool credit = item.irany == 1;
    // The sign goes into the D/C mark, not the amount. irany 1 gives C, and a negative amount
    // flips it, so -5 with irany 1 is written as D with 5000.
    if (negative) credit = !credit;

    // HUF, in any case, leaves the currency field blank; other codes are written as given.
    const QString currency = item.devizaKod.toUpper() == u"HUF" ? QString() : item.devizaKod;

    // The offsets in the enum below must stay in step with the widths and order of these fields.
    QString r;
    r.reserve(kLedgerRecordWidth);
    r += text(item.fokonyv, 15);                                               // 1
    // The year, a literal zero, then the month, cut to five characters: March 2008 gives "200803",
    // which is cut to "20080".
    r += FixedWidth(year + u'0' + QString::number(d.month()), 5, true, u' ');  // 2
    r += mm;                                                                   // 3
    r += yyyy;                                                                 // 4
    r += mm;                                                                   // 5
    r += dd;                                                                   // 6
    r += QStringLiteral("  L");                                                // 7
    r += blanks(14);                                                           // 8
    r += zeros(thousandths, 18);                                               // 9
    r += credit ? QStringLiteral("C ") : QStringLiteral("D ");                 // 10
    r += QStringLiteral("GENCA");                                              // 11
    r += text(feladoKod, 5);                                                   // 12
    r += text(item.szamlaszam, 15);                                            // 13
    r += text(item.jogcimNev, 25);                                             // 14
    r += repeat(u'0', 15);                                                     // 15
    r += yyyy;                                                                 // 16
    r += mm;                                                                   // 17
    r += dd;                                                                   // 18
    r += blanks(15);                                                           // 19
    r += repeat(u'0', 15);                                                     // 20
    r += blanks(16);                                                           // 21
    r += text(currency, 5);                                                    // 22
    r += repeat(u'0', 18);                                                     // 23
    r += repeat(u'0', 18);                                                     // 24
    r += blanks(1);                                                            // 25
    r += QStringLiteral("00000");                                              // 26
    r += blanks(8);                                                            // 27
    r += text(item.ktghely, 15);                                               // 28
    r += text(item.afakod, 15);                                                // 29
    r += blanks(15 * 3);                                                       // 30–32
    // For example "0803", left-aligned in 15 characters.
    r += text(yy + mm, 15);                                                    // 33
    r += blanks(15 * 4);                                                       // 34–37
    r += QStringLiteral("00000000");                                           // 38
    r += blanks(2);                                                            // 39
    r += QStringLiteral("00000");                                              // 40
    r += blanks(3);                                                            // 41
    r += blanks(15);                                                           // 42
    r += blanks(88);                                                           // 43
    return r;
}

QByteArray encodeLedgerLine(const QString& line)
{
    // An all-ASCII line goes straight through toLatin1; only other lines need the code page
    // encoder.
    bool ascii = true;
    for (QChar c : line)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    QByteArray bytes;
    if (ascii) {
        bytes = line.toLatin1();
    } else {
        QStringEncoder encoder("windows-1250");
        bytes = encoder.encode(line);
        // An encoder error or a 0x1A byte counts as an unencodable character. toWin1250 is run
        // only to name that character in the error.
        if (encoder.hasError() || bytes.contains('\x1a')) {
            const common::Win1250Result r = common::toWin1250(line);
            throw ReportError(common::win1250ErrorText(r.badCharacter.value_or(QStringLiteral("?"))));
        }
    }
    bytes.append("\r\n", 2);
    return bytes;
}

namespace {

// Offsets (0-based) and widths of the record's variable fields.
enum : int {
    // Each offset is the sum of the widths before it in ledgerRecordLine, for example kAmount 47 =
    // 15+5+2+4+2+2+3+14.
    kFokonyv = 0,
    kYear0 = 15,
    kMonth1 = 20,
    kYear1 = 22,
    kMonth2 = 26,
    kDay1 = 28,
    kAmount = 47,
    kMark = 65,
    kSender = 72,
    kSzamla = 77,
    kJogcim = 92,
    kYear2 = 132,
    kMonth3 = 136,
    kDay2 = 138,
    kCurrency = 186,
    kKtghely = 241,
    kAfakod = 256,
    kPeriod = 316,
};

// Each text field has its own cache in encoded_; SlotOther covers the sender and the currency.
enum Slot { SlotFokonyv, SlotSzamla, SlotJogcim, SlotKtghely, SlotAfakod, SlotOther };

// Writes the lowest width decimal digits of a non-negative value, zero-filled: width 2 and value 7
// give "07".
void putDigits(char* p, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

}  // namespace

LedgerRecordWriter::LedgerRecordWriter(const QString& feladoKod) : feladoKod_(feladoKod), encoder_("windows-1250")
{
    // Everything that is the same in every record comes from the reference routine
    // itself, so the template cannot drift from it.
    LedgerItem blank;
    // Any valid date will do, since append overwrites every date field.
    blank.datum = QDate(2000, 1, 1);
    template_ = encodeLedgerLine(ledgerRecordLine(blank, QString()));
    // The sender is written into the template once. If it cannot be encoded the template is
    // cleared, and every append then takes the text routine.
    if (!putText(template_.data() + kSender, feladoKod_, 5, SlotOther)) template_.clear();
}

bool LedgerRecordWriter::putText(char* p, const QString& text, int width, int slot)
{
    const qsizetype n = std::min<qsizetype>(text.size(), width);
    const QChar* c = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = c[i].unicode();
        // At the first non-ASCII character the whole field is encoded again, and the result is
        // cached per slot under the full, uncut text.
        if (u >= 0x80) {
            // The code page's encoder over the field as the reference routine cuts it.
            QHash<QString, QByteArray>& cache = encoded_[slot];
            auto it = cache.constFind(text);
            if (it == cache.constEnd()) {
                QString field = text.left(width);
                for (QChar& ch : field)
                    if (ch.unicode() < 0x20 || ch.unicode() == 0x7f) ch = u' ';
                QByteArray bytes = encoder_.encode(field);
                // The field must come out as one byte per character to fill its width exactly;
                // otherwise the caller falls back.
                if (encoder_.hasError() || bytes.contains('\x1a') || bytes.size() != field.size()) return false;
                // Past 4096 entries the cache is emptied completely, which bounds its size.
                if (cache.size() > 4096) cache.clear();
                it = cache.insert(text, bytes);
            }
            std::memcpy(p, it->constData(), static_cast<size_t>(it->size()));
            std::memset(p + it->size(), ' ', static_cast<size_t>(width - it->size()));
            return true;
        }
        p[i] = (u < 0x20 || u == 0x7f) ? ' ' : static_cast<char>(u);
    }
    std::memset(p + n, ' ', static_cast<size_t>(width - n));
    return true;
}

void LedgerRecordWriter::append(QByteArray& out, const LedgerItem& item)
{
    const QDate& d = item.datum;
    const int year = d.year();
    const qint64 cents = item.brutto.cents();
    // The fast path needs a template, a four-digit year and an amount below 10^17 cents, so that
    // the thousandths fit in 18 digits. Anything else takes the text routine.
    const bool usual = !template_.isEmpty() && year >= 1000 && year <= 9999 && cents > -100000000000000000LL &&
                       cents < 100000000000000000LL;
    // start lets a failed fast attempt be removed with truncate.
    const qsizetype start = out.size();
    if (usual) {
        out.append(template_);
        char* r = out.data() + start;
        const int month = d.month(), day = d.day();
        putDigits(r + kYear0, year, 4);
        r[kYear0 + 4] = '0';  // then the month without a leading zero, cut to the width
        putDigits(r + kMonth1, month, 2);
        putDigits(r + kYear1, year, 4);
        putDigits(r + kMonth2, month, 2);
        putDigits(r + kDay1, day, 2);
        putDigits(r + kAmount, (cents < 0 ? -cents : cents) * 10, 18);
        bool credit = item.irany == 1;
        if (cents < 0) credit = !credit;
        r[kMark] = credit ? 'C' : 'D';
        putDigits(r + kYear2, year, 4);
        putDigits(r + kMonth3, month, 2);
        putDigits(r + kDay2, day, 2);
        putDigits(r + kPeriod, year % 100, 2);
        putDigits(r + kPeriod + 2, month, 2);
        // The currency bytes are worked out again only when the code changes; isNull forces the
        // first time. A failed encoding stores an empty array, which sends the check below to the
        // fallback.
        if (item.devizaKod != lastCurrency_ || lastCurrencyBytes_.isNull()) {
            lastCurrency_ = item.devizaKod;
            const QString currency = item.devizaKod.toUpper() == u"HUF" ? QString() : item.devizaKod;
            QByteArray bytes(5, ' ');
            lastCurrencyBytes_ = putText(bytes.data(), currency, 5, SlotOther) ? bytes : QByteArray();
        }
        if (!lastCurrencyBytes_.isEmpty() && putText(r + kFokonyv, item.fokonyv, 15, SlotFokonyv) &&
            putText(r + kSzamla, item.szamlaszam, 15, SlotSzamla) &&
            putText(r + kJogcim, item.jogcimNev, 25, SlotJogcim) &&
            putText(r + kKtghely, item.ktghely, 15, SlotKtghely) && putText(r + kAfakod, item.afakod, 15, SlotAfakod)) {
            // The currency is copied only after every text field has succeeded.
            std::memcpy(r + kCurrency, lastCurrencyBytes_.constData(), 5);
            return;
        }
        // Removes the half-written record before the text routine appends a complete one.
        out.truncate(start);
    }
    // The reference routine: it also gives the exact message for a character that the
    // code page cannot hold.
    out.append(encodeLedgerLine(ledgerRecordLine(item, feladoKod_)));
}

}  // namespace reports
