#pragma once

#include "common/Money.h"
#include "db/DataSet.h"
#include "vouchers/VoucherStore.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Work;
}

namespace vouchers {

// The rules of the cash voucher window with no widget in them: which lists it browses,
// how a new voucher and a new line start, when a header or a line may be saved, where
// a voucher opened from the search belongs, how one is stored with its lines and what
// its printed paper says. The window asks these and shows the answers; another window
// (or a batch job) that records vouchers calls the same functions.

// ---- The lists the window browses (read only, the window's own transactions)

// The company's live cash desks.
void configureDesks(db::DataSet& desks, qint64 cegId);
// The pads of one desk in one direction (every pad, live or not), with the currency's
// code and name as DEVIZAKOD and DEVIZANEV.
void configurePads(db::DataSet& pads);
// Reopens the pad list for `deskId` and the direction `irany` (1 income, -1 expense).
void selectPads(db::DataSet& pads, const db::Value& deskId, int irany);
// The live partners by name, with CALCVAROS (postal code, a blank, city).
void configurePartners(db::DataSet& partners);
// The company's live titles by name.
void configureTitles(db::DataSet& titles, qint64 cegId);
// The live VAT rates.
void configureRates(db::DataSet& rates);
// Reopens the header list on the live vouchers of one pad.
void selectPadVouchers(db::DataSet& header, const db::Value& padId);
// Reopens the header list on one voucher, whatever its pad and state (the search's).
void selectOneVoucher(db::DataSet& header, qint64 voucherId);

// ---- Starting a voucher and a line

// The date of the pad's latest live voucher: a new voucher is dated today, or like it when
// that is later, and may not be dated earlier. Empty while the pad has none.
std::optional<QDate> latestVoucherDate(db::Work& work, const db::Value& padId);

// Fills a voucher just started in `pad` (the pad list's current row) by `userId`.
void startVoucher(db::DataSet& header, const db::DataSet& pad, qint64 userId, const std::optional<QDate>& latest);

// Fills a line just started on the header's voucher: the pad's VAT rate by default.
void startLine(db::DataSet& line, const db::DataSet& header, const db::DataSet& pad);

// ---- When a header may be saved

// What the date rules look at when a header is saved.
struct HeaderDates {
    bool isNew = false;                  // never saved yet
    std::optional<QDate> latest;         // the pad's latest date, read when the voucher started
    std::optional<QDate> datum;          // the header's date (empty: none entered)
    QString padYear;                     // the pad's UTOTAG as stored
    std::optional<QDate> closedThrough;  // the company's books are closed up to this day
};
// The message of the first date rule the header breaks, in this order: a new voucher
// dated before the pad's latest one; a date outside the pad's year (also no date or a
// suffix that is no year); a date in the closed period. Empty when it may be saved.
std::optional<QString> headerDateRefusal(const HeaderDates& dates);

// ---- When a line may be saved

// What the line rules look at.
struct LineInput {
    QString title, invoice, ledger, costCentre;  // JOGCIM_NEV, SZAMLASZAM, JOGCIIM_FOKONYV, KTGHELY
    std::optional<common::Money> amount;         // BRUTTO (empty counts as 0)
};
// A refused line: the message and the field the cursor goes back to.
struct LineRefusal {
    QString text;
    QString field;
};
// The first rule the line breaks: no title, text the database cannot hold (named with
// its field), an amount of 0, an amount outside -4 .. 9 999 999 999, no ledger account.
std::optional<LineRefusal> lineRefusal(const LineInput& line);
LineInput lineInput(const db::DataSet& line);

// Is `title` a name the title list does not hold (compared exactly: another spelling or
// letter case is another title)?
bool isNewTitle(const db::DataSet& titles, const QString& title);

// The rate in whole percent of the VAT rate `rateId`: from the rate list when it holds
// it, otherwise as stored (a rate no longer live); empty when there is no such rate.
std::optional<int> ratePercent(db::DataSet& rates, const db::Value& rateId);

// Reads the header's current voucher again as stored, into its row only (a reopen would
// read the whole pad again). Nothing when the voucher is gone.
void rereadVoucherRow(db::DataSet& header);

// ---- Where a voucher belongs

struct VoucherPlace {
    db::Value padId, deskId;
};
// The pad and cash desk of a voucher; empty when the voucher or its pad does not exist.
std::optional<VoucherPlace> voucherPlace(db::Work& work, const db::Value& voucherId);

// The voucher on show as the database says now: closed when its row says so; a saved
// voucher is asked of the database (a closing or a deletion elsewhere since it was
// loaded counts); a new one is open.
VoucherState headerState(db::Attachment& attachment, const db::DataSet& header);

// ---- Printing

// What the printed voucher says besides its item lines.
struct VoucherPrintData {
    int irany = 1;  // 1 income, -1 expense
    QString companyName;
    QString companyAddress;    // postcode, city, street
    QString companyTaxNumber;  // ADOSZAM
    QString deskName;
    QDate date;
    QString number;  // BIZONYLATSZAM
    QString partnerName;
    QString partnerCity;     // CALCVAROS: postal code and city
    QString partnerStreet;   // UTCA
    common::Money total;     // the header's BRUTTO
    QString currencyCode;    // the pad's DEVIZAKOD
    QString currencyName;    // the pad's DEVIZANEV
    bool isVoid = false;     // RONTOTT: printed with "RONTOTT" across the page
    bool strict = false;     // the company keeps strict accountability: copies are marked
    int prints = 0;          // prints counted so far (NYOMTATAS_SZAMA)
    QString reversesNumber;  // a reversal: the original's number, printed under the title
};

// The print data of the voucher on show in `header` as the database holds it now. Its
// number, date, total and closed flag are read as stored and put into the header's row
// (a deletion elsewhere may have renumbered it since it was loaded, and a paper must
// never carry a number the next voucher will be given); the desk and currency are its
// own pad's, the partner its live partner's. Refuses a voucher no longer live
// (kGoneText).
VoucherPrintData voucherPrintData(db::Work& work, db::DataSet& header, qint64 cegId, int irany);

}  // namespace vouchers
