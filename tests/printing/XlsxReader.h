/*
 * Reads an .xlsx file by extracting its parts with the external unzip program and parsing each one
 * with QXmlStreamReader. readXlsx first collects sheet names from the workbook. It then builds
 * per-style bold and number-format tables from styles.xml and gathers the shared strings. Finally
 * it walks sheet1.xml and fills XlsxContent with one XlsxCell per cell, keyed by row number and
 * column. The accessors answer empty, false or null for cells that are absent.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <vector>

// Reads back what a spreadsheet program would see in an .xlsx file: the sheet names,
// and for the first sheet every cell's text, whether its font is bold, whether it is
// stored as a number and its number format. Handles both
// string layouts: shared strings (sharedStrings.xml) and inline strings (written by the
// constant-memory mode).
namespace testsupport {

struct XlsxCell {
    QString text;  // a number's or date's stored value ("12500.5", "39522") as written
    bool bold = false;
    bool number = false;  // stored as a number (dates are numbers with a date format)
    QString format;       // the number format code, empty for General
};

struct XlsxContent {
    bool ok = false;
    QStringList sheetNames;
    std::map<int, std::map<int, XlsxCell>> rows;  // 1-based row → 0-based column → cell
    // This is the highest row number present, not the number of rows: with rows 1 and 5 stored, it
    // answers 5.
    int rowCount() const { return rows.empty() ? 0 : rows.rbegin()->first; }
    QString text(int row, int col) const
    {
        auto r = rows.find(row);
        if (r == rows.end()) return {};
        auto c = r->second.find(col);
        return c == r->second.end() ? QString() : c->second.text;
    }
    // Points into rows, so it stays valid only while this object lives and rows is not changed.
    const XlsxCell* cell(int row, int col) const
    {
        auto r = rows.find(row);
        if (r == rows.end()) return nullptr;
        auto c = r->second.find(col);
        return c == r->second.end() ? nullptr : &c->second;
    }
    bool bold(int row, int col) const
    {
        auto r = rows.find(row);
        if (r == rows.end()) return false;
        auto c = r->second.find(col);
        return c != r->second.end() && c->second.bold;
    }
};

// unzip -p writes the member to standard output. A missing member or a failed run gives an empty
// array, and the wait is capped at 120 seconds.
inline QByteArray unzipMember(const QString& file, const QString& member)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(120000);
    return p.readAllStandardOutput();
}

// Reads the leading letters as base 26 with A=1, then shifts to 0-based: "B3" gives 2-1=1 and
// "AA1" gives 26+1-1=26. A reference with no letters gives -1.
inline int columnOf(const QString& ref)
{
    int col = 0;
    for (QChar c : ref) {
        if (!c.isLetter()) break;
        col = col * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return col - 1;
}

inline XlsxContent readXlsx(const QString& file)
{
    XlsxContent out;
    const QByteArray workbook = unzipMember(file, QStringLiteral("xl/workbook.xml"));
    // Without a workbook nothing else is read, and ok stays false.
    if (workbook.isEmpty()) return out;
    for (QXmlStreamReader x(workbook); !x.atEnd();)
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"sheet")
            out.sheetNames << x.attributes().value(QStringLiteral("name")).toString();

    // Which style indexes (cellXfs) use a bold font, and their number formats (the
    // built-in ones a writer uses for the common codes, and those the file declares).
    std::vector<bool> fontBold, xfBold;
    // These are the built-in ids; numFmt entries found in styles.xml overwrite or add to them.
    std::map<int, QString> numFmts{{0, QString()},  {1, "0"},         {2, "0.00"},          {3, "#,##0"},
                                   {4, "#,##0.00"}, {14, "m/d/yyyy"}, {22, "m/d/yyyy h:mm"}};
    std::vector<QString> xfFormat;
    {
        QXmlStreamReader x(unzipMember(file, QStringLiteral("xl/styles.xml")));
        bool inFonts = false, inXfs = false;
        while (!x.atEnd()) {
            auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement) {
                if (x.name() == u"fonts")
                    inFonts = true;
                else if (x.name() == u"cellXfs")
                    inXfs = true;
                else if (inFonts && x.name() == u"font")
                    fontBold.push_back(false);
                else if (inFonts && x.name() == u"b" && !fontBold.empty())
                    fontBold.back() = true;
                else if (x.name() == u"numFmt")
                    numFmts[x.attributes().value(QStringLiteral("numFmtId")).toInt()] =
                        x.attributes().value(QStringLiteral("formatCode")).toString();
                else if (inXfs && x.name() == u"xf") {
                    // Each xf is resolved as it is read, so fonts and numFmt elements must come
                    // before cellXfs. An out-of-range fontId counts as not bold.
                    const int fontId = x.attributes().value(QStringLiteral("fontId")).toInt();
                    xfBold.push_back(fontId >= 0 && fontId < int(fontBold.size()) && fontBold[size_t(fontId)]);
                    // Looking up an undeclared id with operator[] inserts an empty code, which
                    // reads as General.
                    xfFormat.push_back(numFmts[x.attributes().value(QStringLiteral("numFmtId")).toInt()]);
                }
            } else if (t == QXmlStreamReader::EndElement) {
                if (x.name() == u"fonts")
                    inFonts = false;
                else if (x.name() == u"cellXfs")
                    inXfs = false;
            }
        }
    }

    QStringList shared;
    {
        const QByteArray sst = unzipMember(file, QStringLiteral("xl/sharedStrings.xml"));
        QXmlStreamReader x(sst);
        while (!x.atEnd()) {
            // Each si starts a new entry, and every t inside it is appended, so rich-text runs
            // join into one string.
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si")
                shared << QString();
            else if (x.isStartElement() && x.name() == u"t" && !shared.isEmpty())
                shared.last() += x.readElementText();
        }
    }

    QXmlStreamReader x(unzipMember(file, QStringLiteral("xl/worksheets/sheet1.xml")));
    int row = 0, col = 0;
    QString type;
    XlsxCell cell;
    bool inCell = false;
    while (!x.atEnd()) {
        auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (x.name() == u"row")
                row = x.attributes().value(QStringLiteral("r")).toInt();
            else if (x.name() == u"c") {
                inCell = true;
                col = columnOf(x.attributes().value(QStringLiteral("r")).toString());
                type = x.attributes().value(QStringLiteral("t")).toString();
                const int s = x.attributes().value(QStringLiteral("s")).toInt();
                // A missing s attribute reads as 0, meaning style 0. A missing t attribute, or
                // "n", marks the cell as a number.
                cell = XlsxCell{QString(), s >= 0 && s < int(xfBold.size()) && xfBold[size_t(s)],
                                type.isEmpty() || type == u"n",
                                s >= 0 && s < int(xfFormat.size()) ? xfFormat[size_t(s)] : QString()};
            } else if (inCell && x.name() == u"v") {
                const QString v = x.readElementText();
                // For shared-string cells v holds an index; QStringList::value gives an empty
                // string when it is out of range.
                cell.text = type == u"s" ? shared.value(v.toInt()) : v;
            } else if (inCell && x.name() == u"t") {
                // Inline strings carry their text in t elements rather than v, so they are
                // appended as found.
                cell.text += x.readElementText();
            }
        } else if (t == QXmlStreamReader::EndElement && x.name() == u"c") {
            inCell = false;
            // The cell is stored under the r of the most recent row element, so a later cell with
            // the same reference overwrites it.
            out.rows[row][col] = cell;
        }
    }
    // ok reflects only XML errors in sheet1.xml; parse errors in styles.xml or the shared strings
    // are not checked.
    out.ok = !x.hasError();
    return out;
}

}  // namespace testsupport
