#include "vouchers/VoucherLines.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/Work.h"
#include "masterdata/Alap.h"
#include "vouchers/TitleStore.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherRules.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

namespace {
using Guard = TFrmAlap;
}  // namespace

VoucherLines::VoucherLines(BeKiParentUi& ui, db::DataSet& header, db::DataSet& lines, db::DataSet& titles,
                           db::DataSet& rates, const db::DataSet& pad, dbaware::DataSource* source, QObject* parent)
    : QObject(parent),
      ui_(ui),
      QryBizonylat(header),
      QryBizonylatTetel(lines),
      QryJogcim(titles),
      QryAfa(rates),
      pad_(pad)
{
    connect(ui_.BtnUjTetel, &QPushButton::clicked, this, &VoucherLines::BtnUjTetelClick);
    connect(ui_.BtnTetelEdit, &QPushButton::clicked, this, &VoucherLines::BtnTetelEditClick);
    connect(ui_.BtnOkTetel, &QPushButton::clicked, this,
            [this] { Guard::guarded([this] { QryBizonylatTetel.post(); }); });
    connect(ui_.BtnCancelTetel, &QPushButton::clicked, this, &VoucherLines::BtnCancelTetelClick);
    connect(ui_.BtnDelTetel, &QPushButton::clicked, this, &VoucherLines::BtnDelTetelClick);
    connect(source, &dbaware::DataSource::stateChanged, this, [this] { DtsBizonylatTetelStateChange(); });
    // The split follows the line's own amount and its own rate, whenever either changes.
    connect(&QryBizonylatTetel, &db::DataSet::dataChanged, this, [this](int field) {
        if (field == QryBizonylatTetel.fieldIndex("BRUTTO") || field == QryBizonylatTetel.fieldIndex("AFA_ID"))
            SplitBrutto();
    });
    connect(ui_.CmbJogcim, &dbaware::DbTextCombo::closeUp, this, [this] { FillFromJogcim(); });
    // Leaving the title field fills the line from the title typed or picked. Followed
    // through the application's focus changes: while the completion list is open the
    // field itself is not told that it lost the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inTitle = [this](QWidget* w) { return w && (w == ui_.CmbJogcim || ui_.CmbJogcim->isAncestorOf(w)); };
        if (inTitle(old) && !inTitle(now) && !(now && now->isWindow() && now != ui_.PageControl1->window()))
            FillFromJogcim();
    });

    auto beforeChange = [this](db::DataSet&) {
        if (reEditingLine_) return;  // the line was in editing a moment ago
        checkNotClosed();
        // A new voucher is saved, and gets its number, before its first line.
        if (QryBizonylat.isEditing() && !postHeader()) throw db::Abort();
    };
    QryBizonylatTetel.beforeInsert = beforeChange;
    QryBizonylatTetel.beforeEdit = beforeChange;
    QryBizonylatTetel.beforeDelete = [this](db::DataSet&) { checkNotClosed(); };
    QryBizonylatTetel.afterInsert = [this](db::DataSet& ds) { vouchers::startLine(ds, QryBizonylat, pad_); };
    QryBizonylatTetel.beforePost = [this](db::DataSet& ds) {
        if (const auto refusal = vouchers::lineRefusal(vouchers::lineInput(ds))) {
            const std::pair<const char*, QWidget*> fields[] = {{"JOGCIM_NEV", ui_.CmbJogcim},
                                                               {"SZAMLASZAM", ui_.EdtSzamlaszam},
                                                               {"JOGCIIM_FOKONYV", ui_.EdtFokonyviSzam},
                                                               {"KTGHELY", ui_.EdtKtgHely},
                                                               {"BRUTTO", ui_.EdtBrutto}};
            ShowMessage(refusal->text);
            for (const auto& [field, widget] : fields)
                if (refusal->field == QLatin1String(field)) widget->setFocus();
            throw db::Abort();
        }
        if (confirmLine && !confirmLine(ds)) throw db::Abort();
        DM->CommonDataWrite(ds);
        if (vouchers::isNewTitle(QryJogcim, ds.text("JOGCIM_NEV"))) addTypedTitle(ds);
    };
    QryBizonylatTetel.afterPost = [this](db::DataSet& ds) { itemsWritten(ds, true); };
    QryBizonylatTetel.afterDelete = [this](db::DataSet& ds) { itemsWritten(ds, false); };
    DtsBizonylatTetelStateChange();
}

// A title typed that the company does not have yet is recorded as a new title, with
// the line's ledger account and VAT rate, at once; the line keeps the typed name.
void VoucherLines::addTypedTitle(const db::DataSet& line)
{
    const vouchers::NewTitle title{line.text("JOGCIM_NEV"), line.text("JOGCIIM_FOKONYV"), line.value("AFA_ID"),
                                   DM->CurrentCegId, DM->CurrentUserId};
    if (const auto refusal = vouchers::titleRefusal(title)) {
        ShowMessage(*refusal);
        ui_.CmbJogcim->setFocus();
        throw db::Abort();
    }
    try {
        db::Work work(DM->IBDatabase());
        vouchers::addTitle(work, title);
        work.commit();
    } catch (const db::Error& e) {
        ShowError(e.message());
        throw db::Abort();
    }
    const db::Value keep = QryJogcim.value("ID");
    QryJogcim.close();
    QryJogcim.open();
    QryJogcim.locate("ID", keep);
}

void VoucherLines::itemsWritten(db::DataSet& ds, bool retypeOnFailure)
{
    try {
        vouchers::saveVoucher(QryBizonylat, &ds, lineStep ? lineStep() : vouchers::UnitStep{});
    } catch (const db::Error& e) {
        if (!retypeOnFailure) throw;
        // Not written (a lost connection, a closing meanwhile): the line goes back into
        // editing as typed, so it never looks saved; "Rendben" tries again, "Mégsem"
        // drops it.
        ShowError(e.message());
        reEditingLine_ = true;
        Guard::guarded([&ds] { ds.edit(); });
        reEditingLine_ = false;
        ui_.CmbJogcim->setFocus();
        throw db::Abort();
    }
    written();
    ui_.BtnUjTetel->setFocus();
}

void VoucherLines::DtsBizonylatTetelStateChange()
{
    const bool editing = QryBizonylatTetel.isEditing();
    for (QPushButton* b : {ui_.BtnUjTetel, ui_.BtnDelTetel, ui_.BtnTetelEdit}) b->setEnabled(!editing);
    ui_.BtnOkTetel->setEnabled(editing);
    ui_.BtnCancelTetel->setEnabled(editing);
}

void VoucherLines::FillFromJogcim()
{
    if (!QryBizonylatTetel.isEditing()) return;
    const QString title = ui_.CmbJogcim->currentText();
    if (!QryJogcim.locate("NEV", title)) return;
    QryBizonylatTetel.setValue("JOGCIM_ID", QryJogcim.value("ID"));
    QryBizonylatTetel.setValue("JOGCIIM_FOKONYV", QryJogcim.value("FOKONYVISZAM"));
    // The title's own rate wins; the pad's rate serves a title without one.
    const db::Value titleRate = QryJogcim.value("ID_AFA");
    if (!db::isNull(titleRate)) {
        QryBizonylatTetel.setValue("AFA_ID", titleRate);
        if (!QryAfa.locate("ID", titleRate)) ui_.EdtSzamlaszam->setFocus();
    } else if (!db::isNull(pad_.value("ID_AFA"))) {
        QryBizonylatTetel.setValue("AFA_ID", pad_.value("ID_AFA"));
    }
    SplitBrutto();
}

void VoucherLines::SplitBrutto()
{
    if (splitting_ || !QryBizonylatTetel.isEditing()) return;
    const auto gross = QryBizonylatTetel.asMoney("BRUTTO");
    if (!gross) return;
    const std::optional<int> percent = vouchers::ratePercent(QryAfa, QryBizonylatTetel.value("AFA_ID"));
    if (!percent) return;
    const vouchers::VatSplit split = vouchers::splitBrutto(*gross, *percent);
    splitting_ = true;
    QryBizonylatTetel.setValue("NETTO", split.vat);  // NETTO holds the VAT part
    QryBizonylatTetel.setValue("AFA", split.net);    // AFA holds the net part
    splitting_ = false;
}

void VoucherLines::BtnUjTetelClick()
{
    ui_.CmbJogcim->setFocus();
    Guard::guarded([this] { QryBizonylatTetel.append(); });
}

void VoucherLines::BtnTetelEditClick()
{
    ui_.CmbJogcim->setFocus();
    Guard::guarded([this] { QryBizonylatTetel.edit(); });
}

void VoucherLines::BtnCancelTetelClick()
{
    Guard::guarded([this] {
        QryBizonylatTetel.cancel();
        if (QryBizonylatTetel.updatesPending()) {
            QryBizonylatTetel.cancelUpdates();
            QryBizonylatTetel.close();
            QryBizonylatTetel.open();
        }
    });
}

void VoucherLines::BtnDelTetelClick()
{
    Guard::guarded([this] { QryBizonylatTetel.remove(); });
}
