/*
 * Shows the VAT list window on top of the shared list window. Each run rereads the selection's VAT
 * figures into Afa, the bold line at the bottom shows them, and the print button lays them out in
 * TFrmAfaListaNyomtat for preview. A failed read leaves Afa empty, which shows zeros in the
 * summary and makes printing refuse with a message.
 */
#include "reports/AfaLista.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "printing/Preview.h"
#include "reports/AfaListaNyomtat.h"
#include "reports/CashReportData.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

namespace {
// A null list prints every figure as zero, as used before the first run and after a failed read.
QString summaryText(const reports::VatList* v)
{
    const common::Money zero;
    return QStringLiteral("Bevétel: %1   Kiadás: %2   Befolyt áfa: %3   Kiadott áfa: %4   Fizetendő áfa: %5")
        .arg((v ? v->income.brutto : zero).toString(), (v ? v->expense.brutto : zero).toString(),
             (v ? v->income.afa : zero).toString(), (v ? v->expense.afa : zero).toString(),
             (v ? v->payable() : zero).toString());
}
}  // namespace

TFrmAfaLista::TFrmAfaLista(QWidget* parent) : TFrmListaBeAllitParent(parent)
{
    setWindowTitle(QStringLiteral("Áfa lista"));
    StatusBar1->showMessage(QStringLiteral("Tamorin pénztárprogram – Áfa lista"));
    BtnNapi->hide();
    LblSzum = new QLabel(summaryText(nullptr), bottomPanel_);
    QFont f = LblSzum->font();
    f.setBold(true);
    LblSzum->setFont(f);
    auto* l = new QHBoxLayout(bottomPanel_);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(LblSzum);
    bottomPanel_->show();
    // Printing stays enabled; BtnNyomtatClick itself refuses while there is no list.
    BtnNyomtat->setEnabled(true);
}

QString TFrmAfaLista::orderLine() const { return reports::kVatListOrder; }

void TFrmAfaLista::afterRun(const reports::Selection& selection)
{
    // Resetting first keeps a failed read from leaving the previous run's figures on screen.
    Afa.reset();
    try {
        db::Transaction trn(DM->IBDatabase());
        Afa = reports::readVatList(DM->IBDatabase(), trn, DM->CurrentCegId, selection);
        trn.commit();
    } catch (const db::Error& e) {
        ShowError(e.message());
    }
    LblSzum->setText(summaryText(Afa ? &*Afa : nullptr));
}

void TFrmAfaLista::BtnNyomtatClick()
{
    if (!Afa) {
        ShowError(QStringLiteral("Nincs leválogatott lista: előbb nyomja meg a Szűkítés gombot!"));
        return;
    }
    TFrmAfaListaNyomtat form(*Afa);
    printing::previewReport(form.QrpAfaLista);
}
