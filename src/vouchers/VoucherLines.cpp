#include "vouchers/VoucherLines.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "common/Win1250.h"
#include "db/Error.h"
#include "db/Work.h"
#include "masterdata/Alap.h"
#include "vouchers/NewTitleDialog.h"
#include "vouchers/TitleStore.h"
#include "vouchers/VoucherModel.h"
#include "vouchers/VoucherRules.h"

#include <QApplication>
#include <QCompleter>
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
    // The title list marks the first entry that starts as typed; Down must not wrap from
    // the last entry back to the bare typed text, or "Iro", Down, Enter would keep "Iro"
    // instead of taking "Irodaszer". A new title that is the beginning of a known one is
    // kept by closing the list with Escape.
    ui_.CmbJogcim->completer()->setWrapAround(false);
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
        confirmTypedTitle(ds);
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
    };
    QryBizonylatTetel.afterPost = [this](db::DataSet& ds) { itemsWritten(ds, true); };
    QryBizonylatTetel.afterDelete = [this](db::DataSet& ds) { itemsWritten(ds, false); };
    DtsBizonylatTetelStateChange();
}

// A title typed that the company does not have yet is recorded only when the cashier
// says so and gives its ledger account: a typing slip must not become a title, and a
// title without an account would carry its lines into the ledger export without one.
// The line gets the account and the new title's key at once; the title itself is written
// with the line, in the line's unit of work (titleStep), so neither is stored alone.
void VoucherLines::confirmTypedTitle(db::DataSet& line)
{
    const QString name = line.text("JOGCIM_NEV");
    // A blank name or one the database cannot hold is the line rules' to refuse.
    if (name.trimmed().isEmpty() || common::toWin1250(name).badCharacter || !vouchers::isNewTitle(QryJogcim, name))
        return;
    // Asked once per title and line: a line refused for another reason keeps the answer.
    if (newTitle_ && newTitle_->name == name && line.text("JOGCIIM_FOKONYV") == newTitle_->ledgerAccount) return;
    const std::optional<QString> account = NewTitleDialog::ask(name, line.text("JOGCIIM_FOKONYV"), ui_.CmbJogcim);
    // The keyboard back to this window once the box is gone, whatever the desktop does
    // with the activation (a bare X server hands it to no one).
    ui_.CmbJogcim->window()->activateWindow();
    if (!account) {
        ui_.CmbJogcim->setFocus();
        throw db::Abort();
    }
    if (!newTitle_ || newTitleId_ == 0) newTitleId_ = vouchers::reserveTitleId(DM->IBDatabase());
    newTitle_ = vouchers::NewTitle{name, *account, line.value("AFA_ID"), DM->CurrentCegId, DM->CurrentUserId};
    line.setValue("JOGCIIM_FOKONYV", *account);
    line.setValue("JOGCIM_ID", newTitleId_);
}

vouchers::UnitStep VoucherLines::unitSteps()
{
    vouchers::UnitStep limits = lineStep ? lineStep() : vouchers::UnitStep{};
    if (!newTitle_) return limits;
    // The rate as the line has it now: the split may have followed a change of it.
    newTitle_->rateId = QryBizonylatTetel.value("AFA_ID");
    return [title = *newTitle_, id = newTitleId_, limits](db::Work& work) {
        vouchers::addTitle(work, title, id);
        if (limits) limits(work);
    };
}

void VoucherLines::forgetTypedTitle()
{
    newTitle_.reset();
    newTitleId_ = 0;
}

void VoucherLines::itemsWritten(db::DataSet& ds, bool retypeOnFailure)
{
    const bool titleAdded = newTitle_.has_value();
    try {
        vouchers::saveVoucher(QryBizonylat, &ds, unitSteps());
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
    forgetTypedTitle();
    if (titleAdded)
        Guard::guarded([this] {
            QryJogcim.close();
            QryJogcim.open();
        });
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
    forgetTypedTitle();
    Guard::guarded([this] {
        QryBizonylatTetel.cancel();
        if (QryBizonylatTetel.updatesPending()) {
            QryBizonylatTetel.cancelUpdates();
            QryBizonylatTetel.close();
            QryBizonylatTetel.open();
        }
    });
    // Back to the list of lines: "Törlés", next in the row of buttons, must never be where
    // the next Enter lands.
    ui_.wwDBGrid1->setFocus();
}

void VoucherLines::BtnDelTetelClick()
{
    if (!QryBizonylatTetel.isActive() || QryBizonylatTetel.isEmpty()) return;
    // A saved line changes the voucher's total: asked first, "Nem" the default.
    const QString title = QryBizonylatTetel.text("JOGCIM_NEV").trimmed();
    const auto gross = QryBizonylatTetel.asMoney("BRUTTO");
    const QString line = QStringLiteral("%1 %2").arg(title, gross ? gross->toString() : QString()).trimmed();
    if (!AskYesNo(QString(), QStringLiteral("Biztosan törli a tételt: „%1”?").arg(line), QString(), false)) {
        ui_.wwDBGrid1->setFocus();
        return;
    }
    Guard::guarded([this] { QryBizonylatTetel.remove(); });
    ui_.wwDBGrid1->setFocus();
}
