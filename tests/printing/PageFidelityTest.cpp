// What a report looks like must not drift when the layout or the rendering is made
// faster: a report built like the cash report (boxes per cell, wrapped numbers, amounts
// right-aligned, a running balance carried from page to page, page numbers and the page
// count, a second part on a page of its own, a watermark) is laid out and written as a
// PDF, and both are compared with references kept beside this test: every item of every
// page with its position, font and text, and the PDF's text as pdftotext reads it back.
//
// TAMORIN_WRITE_REFERENCE=1 writes the references instead of comparing (only when the
// look is meant to change).

#include "common/Seams.h"
#include "printing/Report.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace printing;

namespace {

const QString kData = QStringLiteral(TAMORIN_SOURCE_DIR "/tests/printing/data/");

constexpr double kX[] = {0, 16.5, 43.0, 112.2, 137.3, 162.4, 187.5};

QString amount(qint64 cents)
{
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    cents = std::abs(cents);
    QString whole = QString::number(cents / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, u' ');
    return sign + whole + u',' + QStringLiteral("%1").arg(cents % 100, 2, 10, QChar('0'));
}

// 130 vouchers: some with long partner names and numbers that wrap, income and expense.
TableRows vouchers()
{
    std::vector<QStringList> rows;
    for (int i = 0; i < 130; ++i) {
        const bool income = i % 3 != 1;
        const qint64 cents = 10000 + (i * 7919) % 5000000;
        rows.push_back(
            {QStringLiteral("2015. %1. %2.").arg(1 + i / 30, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0')),
             QStringLiteral("%1/%2/2015").arg(income ? "B" : "K").arg(i + 1, 9, 10, QChar('0')),
             i % 7 == 0 ? QStringLiteral("Árvíztűrő Tükörfúrógép Kereskedelmi és Szolgáltató Korlátolt "
                                         "Felelősségű Társaság")
                        : QStringLiteral("Partner %1 Bt.").arg(i),
             i % 2 ? QStringLiteral("Irodaszer, Posta költség") : QStringLiteral("Árbevétel"),
             income ? amount(cents) : QString(), income ? QString() : amount(cents),
             QString::number(income ? cents : -cents)});
    }
    return TableRows({{"DATUM", "Dátum"},
                      {"BIZONYLATSZAM", "Bizonylatszám"},
                      {"PARTNER", "Partner"},
                      {"JOGCIMEK", "Jogcím"},
                      {"BEVETEL", "Bevétel"},
                      {"KIADAS", "Kiadás"},
                      {"CENTS", "Fillér"}},
                     std::move(rows));
}

struct CashLikeReport {
    TableRows rows = vouchers();
    TableRows second{{{"NR", "Sorszám"}}, [] {
                         std::vector<QStringList> r;
                         for (int i = 1; i <= 12; ++i) r.push_back({QString::number(i * 1000)});
                         return r;
                     }()};
    Report r, c;
    std::vector<qint64> after;  // the balance after each row
    qint64 start = 250000000;

    qint64 balanceAfter(int row) const { return row >= 0 ? after[static_cast<size_t>(row)] : start; }

    CashLikeReport()
    {
        qint64 b = start;
        for (int i = 0; i < rows.rowCount(); ++i) {
            rows.moveTo(i);
            b += rows.fieldText("CENTS").toLongLong();
            after.push_back(b);
        }
        r.jobTitle = QStringLiteral("Időszaki Pénztárjelentés");
        r.watermark = QStringLiteral("MINTA");
        r.rows = &rows;
        Band& h = r.pageHeader;
        h.height = 35.5;
        h.textCentred(1, QStringLiteral("Időszaki Pénztárjelentés"), font(14, true));
        h.textRightTo(190, 9, QStringLiteral("Nyomtatva: "), font(8)).sysData = SysData::DateTime;
        auto& k = h.text(0, 14,
                         QStringLiteral("Keresési feltétel: Pénztár: Jelentés pénztár, Dátum: 2015. 01. 01. - "
                                        "2015. 12. 31., Bizonylattömb: Jelentés bevételi és még sok más feltétel, "
                                        "amely már a második sorba is átfolyik"),
                         font(8));
        k.rect.w = 190;
        k.rect.h = 7.2;
        k.wordWrap = true;
        h.textIn(kX[3], kX[5] - 1, 22.5, QStringLiteral("Nyitó egyenleg:"), font(8), Align::Right);
        h.textIn(kX[5], kX[6] - 1, 22.5, amount(start), font(8, true), Align::Right);
        const QString titles[] = {"Dátum", "Be/Kiadási biz. szám", "Partner / Jogcím", "Bevétel", "Kiadás", "Egyenleg"};
        for (int i = 0; i < 6; ++i) {
            h.addBox(kX[i], kX[i + 1], 28, 35.5);
            h.textIn(kX[i] + 0.5, kX[i + 1] - 0.5, 29.8, titles[i], font(7, true), Align::Center).rect.h = 4;
        }
        h.addBox(kX[0], kX[5], 35.5, 40.5).name = "BoxAthozat";
        h.textIn(kX[5] + 0.7, kX[6] - 0.7, 36.3, QString(), font(7, true), Align::Right).name = "LblAthozat";
        h.beforePrint = [this](Band& band, BandContext& ctx) {
            band.height = ctx.firstPage ? 35.5 : 40.5;
            band.box("BoxAthozat")->visible = !ctx.firstPage;
            band.label("LblAthozat")->visible = !ctx.firstPage;
            band.label("LblAthozat")->text = amount(balanceAfter(ctx.lastRow));
        };
        Band& d = r.detail;
        d.height = 10.6;
        for (int i = 0; i < 6; ++i) d.addBox(kX[i], kX[i + 1], 0, 10.6);
        d.field("DATUM", MmRect{kX[0] + 0.7, 1, kX[1] - kX[0] - 1.4, 4}, font(7));
        d.field("BIZONYLATSZAM", MmRect{kX[1] + 0.7, 0.8, kX[2] - kX[1] - 1.4, 9}, font(7)).wordWrap = true;
        d.field("PARTNER", MmRect{kX[2] + 0.7, 0.8, kX[3] - kX[2] - 1.4, 4.3}, font(7));
        d.field("JOGCIMEK", MmRect{kX[2] + 0.7, 5.5, kX[3] - kX[2] - 1.4, 4.3}, font(7, false, true));
        d.field("BEVETEL", MmRect{kX[3] + 0.7, 3, kX[4] - kX[3] - 1.4, 4}, font(7), Align::Right);
        d.field("KIADAS", MmRect{kX[4] + 0.7, 3, kX[5] - kX[4] - 1.4, 4}, font(7), Align::Right);
        d.textIn(kX[5] + 0.7, kX[6] - 0.7, 3, QString(), font(7), Align::Right).name = "LblEgyenleg";
        d.beforePrint = [this](Band& band, BandContext& ctx) {
            band.label("LblEgyenleg")->text = amount(balanceAfter(ctx.row));
        };
        Band& s = r.summary;
        s.height = 10.6;
        s.textIn(kX[2], kX[3] - 1, 3, QStringLiteral("Összessen:"), font(8, true), Align::Right);
        s.textIn(kX[5] + 0.7, kX[6] - 0.7, 3, amount(after.back()), font(7, true), Align::Right);
        Band& f = r.pageFooter;
        f.height = 12.7;
        f.hLine(0, 190, 5.5);
        f.text(0, 7, QStringLiteral("Készült: Tamorin pénztár prorammal"), font(6));
        f.textCentred(6.5, QString(), font(8)).sysData = SysData::PageNumber;
        f.textIn(150, 190, 6.5, QStringLiteral("/ "), font(8), Align::Right).sysData = SysData::PageCount;
        f.textIn(kX[5] + 0.7, kX[6] - 0.7, 0.5, QString(), font(7, true), Align::Right).name = "LblAtvitel";
        f.beforePrint = [this](Band& band, BandContext& ctx) {
            band.label("LblAtvitel")->visible = !ctx.lastPage;
            band.label("LblAtvitel")->text = amount(balanceAfter(ctx.lastRow));
        };

        c.jobTitle = r.jobTitle;
        c.rows = &second;
        c.pageHeader.height = 24;
        c.pageHeader.textCentred(1, QStringLiteral("Címletezés időszaki pénztárjelentéshez"), font(14, true));
        c.detail.height = 6;
        c.detail.field("NR", MmRect{0.7, 1, 40, 4.5}, font(9), Align::Right);
        for (double x : {0.0, 42.3, 95.0}) c.detail.vLine(x, 0, 6);
        c.detail.hLine(0, 95, 6);
        c.pageFooter.height = 7.7;
        c.pageFooter.textCentred(1.5, QString(), font(8)).sysData = SysData::PageNumber;
    }
};

QString mm(double v) { return QString::number(v, 'f', 3); }

// Every item of every page, one line each, in drawing order.
QString dump(const Document& doc)
{
    QString out;
    out += QStringLiteral("job %1, %2 pages\n").arg(doc.jobTitle).arg(doc.pageCount());
    for (int i = 0; i < doc.pageCount(); ++i) {
        const Page& p = doc.pages[static_cast<size_t>(i)];
        out += QStringLiteral("page %1 %2x%3 margins %4 %5 %6 %7 watermark '%8'\n")
                   .arg(i + 1)
                   .arg(mm(p.setup.widthMm), mm(p.setup.heightMm), mm(p.setup.leftMm), mm(p.setup.topMm),
                        mm(p.setup.rightMm), mm(p.setup.bottomMm), p.watermark);
        for (const BoxItem& b : p.boxes)
            out += QStringLiteral("box %1 %2 %3 %4 pen %5\n")
                       .arg(mm(b.rect.x), mm(b.rect.y), mm(b.rect.w), mm(b.rect.h), mm(b.penMm));
        for (const LineItem& l : p.lines)
            out += QStringLiteral("line %1 %2 %3 %4 pen %5\n").arg(mm(l.x1), mm(l.y1), mm(l.x2), mm(l.y2), mm(l.penMm));
        for (const TextItem& t : p.texts)
            out += QStringLiteral("text %1 %2 %3 %4 %5 %6%7%8 align %9%10 '%11'\n")
                       .arg(mm(t.rect.x), mm(t.rect.y), mm(t.rect.w), mm(t.rect.h), t.font.family)
                       .arg(t.font.points)
                       .arg(t.font.bold ? " bold" : "", t.font.italic ? " italic" : "")
                       .arg(static_cast<int>(t.align))
                       .arg(t.wordWrap ? " wrap" : "", t.text);
    }
    return out;
}

QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void compareOrWrite(const QString& actual, const QString& name)
{
    if (qEnvironmentVariableIsSet("TAMORIN_WRITE_REFERENCE")) {
        QFile f(kData + name);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual.toUtf8());
        return;
    }
    const QString expected = readFile(kData + name);
    QVERIFY2(!expected.isEmpty(), qPrintable(kData + name));
    if (actual == expected) return;
    // The first differing line says what moved.
    const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
    for (int i = 0; i < qMax(a.size(), e.size()); ++i)
        if (a.value(i) != e.value(i))
            QFAIL(qPrintable(QStringLiteral("%1, line %2:\n  now:  %3\n  then: %4")
                                 .arg(name)
                                 .arg(i + 1)
                                 .arg(a.value(i), e.value(i))));
}

}  // namespace

class PageFidelityTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        common::setClock([] { return QDateTime(QDate(2015, 12, 31), QTime(17, 45, 12)); });
    }
    void cleanup() { common::setClock({}); }

    // The pages laid out: every item where it was, with the same font and text.
    void laidOutPages()
    {
        CashLikeReport t;
        compareOrWrite(dump(layoutComposite({&t.r, &t.c})), QStringLiteral("cashlike-layout.txt"));
    }

    // The PDF read back: the same text in the same places on the same pages.
    void pdfReadBack()
    {
        CashLikeReport t;
        QTemporaryDir dir;
        const QString pdf = dir.filePath("r.pdf");
        QVERIFY(writePdf(layoutComposite({&t.r, &t.c}), pdf));
        compareOrWrite(pdfText(pdf), QStringLiteral("cashlike-pdf.txt"));
    }

    // A left-aligned line is drawn at its baseline, not laid out in its rectangle: it
    // must land on the very pixels the rectangle form gives, in every font and at the
    // screen's and the printer's resolution.
    void singleLinesWhereTheRectanglePutsThem()
    {
        const QStringList texts{"Árvíztűrő tükörfúrógép", "B/000000042/2015", "12 500,00", "Partner 7 Bt.  ",
                                " Keresési feltétel: Pénztár"};
        for (double dpi : {96.0, 150.0, 300.0})
            for (const FontSpec& f : {font(6), font(7), font(8, true), font(9, false, true), font(14, true)})
                for (const QString& text : texts) {
                    Page page;
                    page.setup.widthMm = 80;
                    page.setup.heightMm = 20;
                    page.texts.push_back(TextItem{MmRect{3.3, 4.7, 60, 6}, text, f, Align::Left, false});
                    const QImage fast = renderPage(page, dpi);

                    QImage slow(fast.size(), QImage::Format_RGB32);
                    slow.setDotsPerMeterX(fast.dotsPerMeterX());
                    slow.setDotsPerMeterY(fast.dotsPerMeterY());
                    slow.fill(Qt::white);
                    QPainter p(&slow);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setRenderHint(QPainter::TextAntialiasing);
                    QFont qf(f.family);
                    qf.setPointSizeF(f.points);
                    qf.setBold(f.bold);
                    qf.setItalic(f.italic);
                    p.setFont(qf);
                    p.setPen(Qt::black);
                    const double k = slow.logicalDpiX() / 25.4, ky = slow.logicalDpiY() / 25.4;
                    p.drawText(QRectF(3.3 * k, 4.7 * ky, 60 * k, 6 * ky),
                               Qt::AlignTop | Qt::AlignLeft | Qt::TextDontClip, text);
                    p.end();
                    QVERIFY2(fast == slow,
                             qPrintable(QStringLiteral("%1 dpi, %2 pt: '%3'").arg(dpi).arg(f.points).arg(text)));
                }
    }

    // The pages as the preview keeps them: laid out a page at a time and packed, then
    // unpacked for the screen, the printer and the PDF, they are the same to the last item.
    void packedPagesAsThePreviewKeepsThem()
    {
        CashLikeReport t;
        LayoutRun run({&t.r, &t.c});
        PageStore store;
        store.jobTitle = run.jobTitle();
        int steps = 0;
        while (run.step()) {
            ++steps;
            for (const Page& p : run.takePages()) store.append(p);
        }
        for (const Page& p : run.takePages()) store.append(p);
        QVERIFY(steps >= 7);  // a page at a time, not all at once
        // The page count is known only at the end: the texts that show it are completed.
        const QString count = QString::number(store.count());
        for (const LayoutRun::CountText& c : run.countTexts()) {
            Page p = store.page(c.page);
            p.texts[static_cast<size_t>(c.text)].text = c.prefix + count;
            store.replace(c.page, p);
        }
        compareOrWrite(dump(store.document()), QStringLiteral("cashlike-layout.txt"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("r.pdf");
        QVERIFY(writePdf(store, pdf));
        compareOrWrite(pdfText(pdf), QStringLiteral("cashlike-pdf.txt"));
        // The same pages straight from the packed layout the command line writes.
        CashLikeReport again;
        compareOrWrite(dump(layoutPacked({&again.r, &again.c}).document()), QStringLiteral("cashlike-layout.txt"));
        // Packed, they take a fraction of what their plain listing does.
        QVERIFY(store.bytes() * 4 < static_cast<qint64>(dump(store.document()).size()));
    }
};

QTEST_MAIN(PageFidelityTest)
#include "PageFidelityTest.moc"
