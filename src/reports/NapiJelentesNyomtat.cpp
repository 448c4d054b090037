/*
 * Reads one desk's vouchers for a date range and lays them out as a daily cash report, with one
 * printing::Report for each day. readDeskDays opens the opening-balance query and the voucher
 * query in the caller's transaction and passes both to collectCashReport. The constructor walks
 * the collected rows and gathers voucher indices until a day-subtotal row closes the day. Each Day
 * gets its own DayRows view over the shared data_ and takes the previous day's closing balance as
 * its opening. buildDay then fills each day's bands, and only the first day's report carries the
 * export row source, so the range is exported once.
 */
#include "reports/NapiJelentesNyomtat.h"

#include "common/HuFormat.h"
#include "db/DataSet.h"
#include "db/Transaction.h"

namespace reports {

// The Selection holds only the desk and the two dates, so the list is the unfiltered one and its
// day subtotals are real running balances. The opening query is keyed on the desk id and the first
// date. When it yields no NYITO value, a default-constructed Money is used as the balance brought
// forward.
CashReportData readDeskDays(db::Attachment& att, db::Transaction& trn, qint64 cegId, const LookupChoice& desk,
                            const QDate& from, const QDate& to, const db::Value& devizaId)
{
    Selection s;
    s.penztar = desk;
    s.datumTol = from;
    s.datumIg = to;
    db::DataSet nyito(att, trn), lekerdez(att, trn);
    prepareNyito(nyito.query(), desk.id, from);
    nyito.open();
    const QString text = prepareLekerdez(lekerdez.query(), cegId, s, kCashReportOrder);
    lekerdez.open();
    return collectCashReport(lekerdez, nullptr, nyito.asMoney("NYITO").value_or(common::Money()), devizaId, text);
}

}  // namespace reports

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

// Columns, millimetres from the left margin.
constexpr double kX[] = {0, 34, 112, 138, 164, 190};

// One day's vouchers out of the range's lines.
class DayRows final : public printing::RowSource {
public:
    // Keeps a reference to the report data, so that CashReportData must outlive this object.
    // lines_ holds indices into data_.rows, not the day's row numbers.
    DayRows(const reports::CashReportData& data, std::vector<int> lines) : data_(data), lines_(std::move(lines)) {}
    int rowCount() const override { return static_cast<int>(lines_.size()); }
    void moveTo(int row) override { current_ = row; }
    QString fieldText(const QString& field) const override
    {
        // current_ starts at -1, so a read before the first moveTo, or at any row outside
        // 0..rowCount()-1, returns an empty text.
        if (current_ < 0 || current_ >= rowCount()) return {};
        const reports::CashReportRow& r = data_.rows[static_cast<size_t>(lines_[static_cast<size_t>(current_)])];
        if (field == u"BIZONYLATSZAM") return r.bizonylatszam;
        if (field == u"PARTNER") return r.partner;
        if (field == u"JOGCIMEK") return r.jogcimek;
        if (field == u"BEVETEL") return r.bevetel.toString();
        if (field == u"KIADAS") return r.kiadas.toString();
        if (field == u"EGYENLEG") return r.egyenleg.toString();
        return {};
    }
    // Offers no columns, so this source serves the printed detail band and not a spreadsheet
    // export.
    std::vector<Column> columns() const override { return {}; }

private:
    const reports::CashReportData& data_;
    std::vector<int> lines_;
    int current_ = -1;
};
}  // namespace

// opening is the previous day's closing, or the range's brought-forward balance for the first day.
// income, expense and closing are copied from the day's subtotal row. rows is owned here because
// report.rows points at it.
struct TFrmNapiJelentesNyomtat::Day {
    QDate date;
    common::Money opening, income, expense, closing;
    std::unique_ptr<DayRows> rows;
    printing::Report report;
};

TFrmNapiJelentesNyomtat::TFrmNapiJelentesNyomtat(db::Attachment& attachment, reports::CashReportData data,
                                                 const QString& deskName, const QDate& from)
    : data_(std::move(data)), deskName_(deskName)
{
    // The lines come as each day's vouchers followed by the day's subtotal.
    common::Money opening = data_.nyito;
    // Example: rows [v0, v1, T1, v2, T2] give day 1 the lines {0, 1} with opening data_.nyito, and
    // day 2 the lines {2} with opening T1's balance.
    std::vector<int> lines;
    for (size_t i = 0; i < data_.rows.size(); ++i) {
        const reports::CashReportRow& r = data_.rows[i];
        if (!r.dayTotal) {
            lines.push_back(static_cast<int>(i));
            continue;
        }
        auto day = std::make_unique<Day>();
        day->date = r.datum.date();
        day->opening = opening;
        day->income = r.bevetel;
        day->expense = r.kiadas;
        day->closing = r.egyenleg;
        // std::exchange moves the gathered indices into the day and leaves lines empty for the
        // next day.
        day->rows = std::make_unique<DayRows>(data_, std::exchange(lines, {}));
        opening = r.egyenleg;
        days_.push_back(std::move(day));
    }
    // With no subtotal row, one empty day dated from is printed, and its opening and closing are
    // both the brought-forward balance.
    if (days_.empty()) {
        auto day = std::make_unique<Day>();
        day->date = from;
        day->opening = day->closing = data_.nyito;
        day->rows = std::make_unique<DayRows>(data_, std::vector<int>{});
        days_.push_back(std::move(day));
    }
    for (auto& d : days_) buildDay(*d, attachment);
    // exportRows_ is built without day totals, so the export holds every voucher of the range
    // once, attached only to the first day's report.
    days_.front()->report.exportRows = &exportRows_;
}

TFrmNapiJelentesNyomtat::~TFrmNapiJelentesNyomtat() = default;

// Each pointer aims into a heap-held Day, so it stays valid while this object lives.
std::vector<printing::Report*> TFrmNapiJelentesNyomtat::reports()
{
    std::vector<printing::Report*> parts;
    for (auto& d : days_) parts.push_back(&d->report);
    return parts;
}

// The page header repeats the desk, the date and the column headings on each page. The title band
// prints the opening balance once. The detail band reads DayRows by field name. The summary is
// drawn with fixed figures.
void TFrmNapiJelentesNyomtat::buildDay(Day& day, db::Attachment& attachment)
{
    printing::Report& r = day.report;
    r.jobTitle = QStringLiteral("Napi pénztárjelentés");
    r.rows = day.rows.get();

    printing::Band& h = r.pageHeader;
    h.height = 27;
    h.textIn(40, 150, 1, QStringLiteral("Napi pénztárjelentés"), font(14, true), Align::Center);
    // The text is only a prefix; the printing layer supplies the print date and time through
    // sysData.
    h.textRightTo(190, 9, QStringLiteral("Nyomtatva: "), font(8)).sysData = printing::SysData::DateTime;
    h.text(0, 9, QStringLiteral("Pénztár: ") + deskName_, font(9)).rect.w = 120;
    h.text(0, 14.5, QStringLiteral("Dátum: ") + common::shortDate(day.date), font(10, true)).rect.w = 120;
    const QString titles[] = {"Bizonylatszám", "Partner / Jogcím", "Bevétel", "Kiadás", "Egyenleg"};
    for (int i = 0; i < 5; ++i) {
        h.addBox(kX[i], kX[i + 1], 21, 27);
        h.textIn(kX[i] + 0.5, kX[i + 1] - 0.5, 22.5, titles[i], font(8, true), Align::Center);
    }

    printing::Band& t = r.title;
    t.height = 6;
    t.textIn(kX[1], kX[4] - 1, 1, QStringLiteral("Nyitó egyenleg:"), font(8, true), Align::Right);
    t.textIn(kX[4] + 0.7, kX[5] - 0.7, 1, day.opening.toString(), font(8, true), Align::Right);

    printing::Band& d = r.detail;
    d.height = 9;
    for (int i = 0; i < 5; ++i) d.addBox(kX[i], kX[i + 1], 0, 9);
    d.field("BIZONYLATSZAM", MmRect{kX[0] + 0.7, 0.8, kX[1] - kX[0] - 1.4, 8}, font(7.5)).wordWrap = true;
    // Partner and titles share the middle column as two 4 mm lines at 0.6 and 4.6. The amounts sit
    // at 2.5, halfway down the 9 mm row.
    d.field("PARTNER", MmRect{kX[1] + 0.7, 0.6, kX[2] - kX[1] - 1.4, 4}, font(7.5));
    d.field("JOGCIMEK", MmRect{kX[1] + 0.7, 4.6, kX[2] - kX[1] - 1.4, 4}, font(7.5));
    d.field("BEVETEL", MmRect{kX[2] + 0.7, 2.5, kX[3] - kX[2] - 1.4, 4}, font(7.5), Align::Right);
    d.field("KIADAS", MmRect{kX[3] + 0.7, 2.5, kX[4] - kX[3] - 1.4, 4}, font(7.5), Align::Right);
    d.field("EGYENLEG", MmRect{kX[4] + 0.7, 2.5, kX[5] - kX[4] - 1.4, 4}, font(7.5), Align::Right);

    // The summary: the day's totals, the closing balance and its notes and coins, then
    // the signatures. Everything is known now, so the band is drawn as it will print.
    printing::Band& s = r.summary;
    s.textIn(kX[1], kX[2] - 1, 1, QStringLiteral("A nap összesen:"), font(8, true), Align::Right);
    s.textIn(kX[2] + 0.7, kX[3] - 0.7, 1, day.income.toString(), font(8, true), Align::Right);
    s.textIn(kX[3] + 0.7, kX[4] - 0.7, 1, day.expense.toString(), font(8, true), Align::Right);
    s.textIn(kX[1], kX[4] - 1, 6.5, QStringLiteral("Záró egyenleg:"), font(9, true), Align::Right);
    s.textIn(kX[4] + 0.7, kX[5] - 0.7, 6.5, day.closing.toString(), font(9, true), Align::Right);

    // y is the running top, in mm, inside the summary band, so the band grows with the number of
    // denomination lines.
    double y = 14;
    s.text(0, y, QStringLiteral("A záró egyenleg címletezése"), font(9, true)).rect.w = 100;
    y += 5.5;
    constexpr double cx[] = {0, 30, 50, 85};
    const QString ctitles[] = {"Címlet", "Db", "Érték"};
    for (int i = 0; i < 3; ++i) s.textIn(cx[i] + 0.7, cx[i + 1] - 1.5, y, ctitles[i], font(8, true), Align::Right);
    y += 4.5;
    s.hLine(0, cx[3], y);
    common::Money covered;
    for (const reports::Cimlet& c : reports::fetchCimletek(attachment, day.closing, data_.devizaId)) {
        y += 0.5;
        s.textIn(cx[0] + 0.7, cx[1] - 1.5, y, reports::denominationText(c.cimlet), font(8), Align::Right);
        s.textIn(cx[1] + 0.7, cx[2] - 1.5, y, QString::number(c.db), font(8), Align::Right);
        s.textIn(cx[2] + 0.7, cx[3] - 1.5, y, c.ertek.toString(), font(8), Align::Right);
        covered += c.ertek;
        y += 4;
    }
    // Whatever the listed denominations leave of the closing balance gets its own line, so the
    // lines add up to the total printed under them.
    if (const common::Money rest = day.closing - covered; !rest.isZero()) {
        y += 0.5;
        s.textIn(cx[0] + 0.7, cx[2] - 1.5, y, QStringLiteral("Címletezhetetlen maradék"), font(8), Align::Right);
        s.textIn(cx[2] + 0.7, cx[3] - 1.5, y, rest.toString(), font(8), Align::Right);
        y += 4;
    }
    s.hLine(0, cx[3], y + 0.5);
    s.textIn(cx[0] + 0.7, cx[2] - 1.5, y + 1, QStringLiteral("Összesen:"), font(8, true), Align::Right);
    s.textIn(cx[2] + 0.7, cx[3] - 1.5, y + 1, day.closing.toString(), font(8, true), Align::Right);
    y += 6;
    reports::signatureLines(s, y);
    // The band height ends below the signature block that starts at y.
    s.height = y + reports::kSignatureHeight;

    // The default top is used here because a day report carries no "Átvitel:" line.
    reports::cashReportFooter(r.pageFooter);
}
