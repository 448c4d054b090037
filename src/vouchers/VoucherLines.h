#pragma once

#include "db/DataSet.h"
#include "dbaware/DataSource.h"
#include "vouchers/BeKiParentUi.h"
#include "vouchers/TitleStore.h"
#include "vouchers/VoucherModel.h"

#include <QObject>

#include <functional>
#include <optional>

// The item lines of the voucher on show, the item panel of the voucher window: starting,
// checking, saving and deleting a line, filling it from a picked title, splitting its
// amount at its VAT rate, and recording a title typed on the fly (asked, with its
// ledger account, and written with the line). The window owns the
// data sets and the widgets; the lines ask the header through the three steps below.
class VoucherLines final : public QObject {
    Q_OBJECT
public:
    VoucherLines(BeKiParentUi& ui, db::DataSet& header, db::DataSet& lines, db::DataSet& titles, db::DataSet& rates,
                 const db::DataSet& pad, dbaware::DataSource* source, QObject* parent);

    // Refuses (db::Abort, after its message) a voucher that is closed or gone.
    std::function<void()> checkNotClosed;
    // Saves a header being typed; false when refused (its message shown).
    std::function<bool()> postHeader;
    // Lines were stored and the header's total follows them.
    std::function<void()> written;
    // Asked before a line is stored (with the lines as they will be); false keeps the
    // line in editing. Then the step run in the line's unit of work (may be empty).
    std::function<bool(const db::DataSet& lines)> confirmLine;
    std::function<vouchers::UnitStep()> lineStep;

    void BtnUjTetelClick();
    void BtnTetelEditClick();
    void BtnCancelTetelClick();
    void BtnDelTetelClick();

private:
    void DtsBizonylatTetelStateChange();
    void FillFromJogcim();
    void SplitBrutto();
    void confirmTypedTitle(db::DataSet& line);
    void forgetTypedTitle();
    // What runs in the line's unit of work: the typed title's insert and the limits' mark.
    vouchers::UnitStep unitSteps();
    void itemsWritten(db::DataSet& ds, bool retypeOnFailure);

    BeKiParentUi& ui_;
    db::DataSet& QryBizonylat;
    db::DataSet& QryBizonylatTetel;
    db::DataSet& QryJogcim;
    db::DataSet& QryAfa;
    const db::DataSet& pad_;
    bool splitting_ = false;
    bool reEditingLine_ = false;  // a refused line goes back into editing without the checks
    // The title typed on the line in editing that the cashier agreed to record, and the
    // key reserved for it; written with the line.
    std::optional<vouchers::NewTitle> newTitle_;
    qint64 newTitleId_ = 0;
};
