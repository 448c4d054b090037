/*
 * Lays out the VAT list as a printable report. Rows flattens a VatList's groups into headings,
 * voucher lines and totals; one instance feeds printing and a second one, vouchers only, feeds
 * export. The constructor keeps its own copy of the list in list_ and builds three bands: a page
 * header, a detail band whose beforePrint restyles each line by its kind, and a summary of the VAT
 * received, paid and payable. Both row sources point into list_, so it must stay in place for as
 * long as they are used.
 */
#include "reports/AfaListaNyomtat.h"

#include "common/HuFormat.h"
#include "reports/PenztarJelentesNyomtat.h"

namespace {
using printing::Align;
using printing::font;
using printing::MmRect;

// Column edges in millimetres: six columns between 0 and 190, with the date, for instance, between
// 38 and 58.
constexpr double kX[] = {0, 38, 58, 115, 140, 165, 190};

// An irany of 1 is income; any other value is treated as expense.
QString direction(int irany) { return irany == 1 ? QStringLiteral("Bevétel") : QStringLiteral("Kiadás"); }
}  // namespace

// The list's lines: a heading before each rate, its vouchers, the rate's total, and after
// the last rate of a direction the direction's total. Exported: the vouchers only.
class TFrmAfaListaNyomtat::Rows final : public printing::RowSource {
public:
    enum class Kind { Heading, Voucher, RateTotal, DirectionTotal };
    struct Line {
        Kind kind;
        int irany = 1;
        QString rate;
        const reports::VatVoucher* voucher = nullptr;
        reports::VatAmounts amounts;
    };

    // With groups income 27%, income 5% and expense 27%, the lines are: heading, vouchers, 27%
    // total, heading, vouchers, 5% total, income total, heading, vouchers, 27% total, expense
    // total.
    Rows(const reports::VatList& list, bool vouchersOnly)
    {
        for (size_t g = 0; g < list.groups.size(); ++g) {
            const reports::VatGroup& group = list.groups[g];
            if (!vouchersOnly) lines.push_back({Kind::Heading, group.irany, group.rate, nullptr, {}});
            for (const reports::VatVoucher& v : group.vouchers)
                lines.push_back({Kind::Voucher, group.irany, group.rate, &v, {v.netto, v.afa, v.brutto}});
            if (vouchersOnly) continue;
            lines.push_back({Kind::RateTotal, group.irany, group.rate, nullptr, group.total});
            // A direction's total follows its last group: either the list's last group or one
            // whose successor has another direction.
            if (g + 1 == list.groups.size() || list.groups[g + 1].irany != group.irany)
                lines.push_back({Kind::DirectionTotal, group.irany, QString(), nullptr,
                                 group.irany == 1 ? list.income : list.expense});
        }
    }
    int rowCount() const override { return static_cast<int>(lines.size()); }
    // moveTo only sets current, the row that fieldText reads.
    void moveTo(int row) override { current = row; }
    const Line* line(int row) const
    {
        // A row out of range gives null, so every lookup below returns an empty cell or text for
        // it.
        return row >= 0 && row < rowCount() ? &lines[static_cast<size_t>(row)] : nullptr;
    }
    QString fieldText(const QString& field) const override { return textOf(current, field); }
    QString fieldTextAt(int row, const QString& field) override { return textOf(row, field); }
    Cell cellAt(int row, const QString& field) override
    {
        Cell c;
        const Line* l = line(row);
        if (!l) return c;
        // For export, amounts become numbers, a valid voucher date a date cell, and every other
        // field the printed text.
        const common::Money* m = field == u"NETTO"    ? &l->amounts.netto
                                 : field == u"AFA"    ? &l->amounts.afa
                                 : field == u"BRUTTO" ? &l->amounts.brutto
                                                      : nullptr;
        if (m) {
            c.kind = Cell::Kind::Amount;
            c.number = m->toDouble();
        } else if (field == u"DATUM" && l->voucher && l->voucher->datum.isValid()) {
            c.kind = Cell::Kind::Date;
            c.moment = l->voucher->datum;
        } else {
            c.text = textOf(row, field);
        }
        return c;
    }
    std::vector<Column> columns() const override
    {
        return {{"IRANY", "Irány"}, {"KULCS", "Áfakulcs"},  {"BIZONYLATSZAM", "Bizonylatszám"},
                {"DATUM", "Dátum"}, {"PARTNER", "Partner"}, {"NETTO", "Nettó"},
                {"AFA", "Áfa"},     {"BRUTTO", "Bruttó"}};
    }

    std::vector<Line> lines;
    int current = -1;

private:
    QString textOf(int row, const QString& field) const
    {
        const Line* l = line(row);
        if (!l) return {};
        // Headings show no amounts; totals show their group's or direction's sums.
        if (field == u"NETTO" && l->kind != Kind::Heading) return l->amounts.netto.toString();
        if (field == u"AFA" && l->kind != Kind::Heading) return l->amounts.afa.toString();
        if (field == u"BRUTTO" && l->kind != Kind::Heading) return l->amounts.brutto.toString();
        if (field == u"IRANY") return direction(l->irany);
        if (field == u"KULCS") return l->rate;
        switch (l->kind) {
            case Kind::Heading:
                return field == u"BIZONYLATSZAM"
                           ? QStringLiteral("%1 – áfakulcs: %2")
                                 .arg(l->irany == 1 ? QStringLiteral("Bevételek") : QStringLiteral("Kiadások"), l->rate)
                           : QString();
            case Kind::RateTotal:
                return field == u"PARTNER" ? QStringLiteral("%1 összesen:").arg(l->rate) : QString();
            case Kind::DirectionTotal:
                return field == u"PARTNER"
                           ? QStringLiteral("%1 összesen:")
                                 .arg(l->irany == 1 ? QStringLiteral("Bevételek") : QStringLiteral("Kiadások"))
                           : QString();
            case Kind::Voucher:
                if (field == u"BIZONYLATSZAM") return l->voucher->bizonylatszam;
                if (field == u"DATUM")
                    return l->voucher->datum.isValid() ? common::shortDate(l->voucher->datum.date()) : QString();
                if (field == u"PARTNER") return l->voucher->partner;
                return {};
        }
        return {};
    }
};

TFrmAfaListaNyomtat::TFrmAfaListaNyomtat(reports::VatList list)
    : list_(std::move(list)),
      rows_(std::make_unique<Rows>(list_, false)),
      exportRows_(std::make_unique<Rows>(list_, true))
{
    printing::Report& r = QrpAfaLista;
    r.jobTitle = QStringLiteral("Áfa lista");
    r.rows = rows_.get();
    r.exportRows = exportRows_.get();

    printing::Band& h = r.pageHeader;
    h.height = 31;
    h.textIn(40, 150, 1, QStringLiteral("Áfa lista"), font(14, true), Align::Center);
    // The label's text is followed by the print date and time, right-aligned to 190 mm.
    h.textRightTo(190, 9, QStringLiteral("Nyomtatva: "), font(8)).sysData = printing::SysData::DateTime;
    auto& kereses = h.text(0, 14, QStringLiteral("Keresési feltétel: ") + list_.conditionText, font(8));
    kereses.rect.w = 190;
    kereses.rect.h = 7.2;
    kereses.wordWrap = true;
    // Six titles against the seven edges of kX; the direction and rate columns of the export have
    // no printed column.
    const QString titles[] = {"Bizonylatszám", "Dátum", "Partner", "Nettó", "Áfa", "Bruttó"};
    for (int i = 0; i < 6; ++i) {
        h.addBox(kX[i], kX[i + 1], 24, 31);
        h.textIn(kX[i] + 0.5, kX[i + 1] - 0.5, 25.8, titles[i], font(8, true), Align::Center);
    }

    printing::Band& d = r.detail;
    d.height = 5.5;
    // The names given to labels here are how beforePrint finds them again on each row.
    d.field("BIZONYLATSZAM", MmRect{kX[0] + 0.7, 0.8, kX[1] - kX[0] - 1.4, 4}, font(7.5)).name =
        QStringLiteral("LblSzam");
    d.field("DATUM", MmRect{kX[1] + 0.7, 0.8, kX[2] - kX[1] - 1.4, 4}, font(7.5));
    d.field("PARTNER", MmRect{kX[2] + 0.7, 0.8, kX[3] - kX[2] - 1.4, 4}, font(7.5)).name = QStringLiteral("LblPartner");
    const char* amounts[] = {"NETTO", "AFA", "BRUTTO"};
    for (int i = 0; i < 3; ++i)
        d.field(QString::fromLatin1(amounts[i]), MmRect{kX[3 + i] + 0.7, 0.8, kX[4 + i] - kX[3 + i] - 1.4, 4},
                font(7.5), Align::Right)
            .name = QStringLiteral("LblOsszeg%1").arg(i);
    d.hLine(0, 190, 5.5).penMm = 0.1;
    // The band is reused for every row, so each style is set both ways on every call. A heading
    // widens the number label to the full 190 mm and grows the band to 7.5 mm. A total makes the
    // partner text and amounts bold and right-aligns the partner.
    d.beforePrint = [this](printing::Band& band, printing::BandContext& ctx) {
        const Rows::Line* l = rows_->line(ctx.row);
        const bool heading = l && l->kind == Rows::Kind::Heading;
        const bool total = l && (l->kind == Rows::Kind::RateTotal || l->kind == Rows::Kind::DirectionTotal);
        printing::Label* szam = band.label("LblSzam");
        szam->font = font(heading ? 9 : 7.5, heading);
        szam->rect.w = heading ? 190 : kX[1] - kX[0] - 1.4;
        printing::Label* partner = band.label("LblPartner");
        partner->font.bold = total;
        partner->align = total ? Align::Right : Align::Left;
        for (int i = 0; i < 3; ++i) band.label(QStringLiteral("LblOsszeg%1").arg(i))->font.bold = total;
        band.height = heading ? 7.5 : 5.5;
    };

    printing::Band& s = r.summary;
    s.height = 24;
    const QString names[] = {QStringLiteral("Befolyt áfa:"), QStringLiteral("Kiadott áfa:"),
                             QStringLiteral("Fizetendő áfa:")};
    const common::Money values[] = {list_.income.afa, list_.expense.afa, list_.payable()};
    for (int i = 0; i < 3; ++i) {
        // The three captions span from the date column to the VAT column's left edge, and their
        // values sit in the VAT column.
        s.textIn(kX[2], kX[4] - 1, 4 + i * 6, names[i], font(9, true), Align::Right);
        s.textIn(kX[4] + 0.7, kX[5] - 0.7, 4 + i * 6, values[i].toString(), font(9, true), Align::Right);
    }
    // The page footer is the one the cash report uses.
    reports::cashReportFooter(r.pageFooter);
}

TFrmAfaListaNyomtat::~TFrmAfaListaNyomtat() = default;
