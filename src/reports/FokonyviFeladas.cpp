#include "reports/FokonyviFeladas.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "reports/FileDialog.h"
#include "reports/LedgerExport.h"
#include "reports/ReportError.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>

TFrmFokonyviFeladas::TFrmFokonyviFeladas(QWidget* parent) : TFrmBizonylatKeres(parent)
{
    setWindowTitle(QStringLiteral("Főkönyvi feladás"));
    BtnMegnyit->hide();
    BtnFelad->show();
    // The export is this window's own: it ends by telling what it wrote, which the
    // search window, where the button never shows, has no need for.
    disconnect(BtnFelad, &QPushButton::clicked, this, nullptr);
    connect(BtnFelad, &QPushButton::clicked, this, [this] { Feladas(); });
}

void TFrmFokonyviFeladas::Feladas()
{
    const std::optional<reports::Selection> selection = Sel->read();
    if (!selection) return;
    try {
        reports::LedgerExport exporter(DM->IBDatabase(), DM->CurrentCegId);
        bool found = false;
        {
            // The selection is sorted before its first line comes back.
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            struct Restore {
                ~Restore() { QGuiApplication::restoreOverrideCursor(); }
            } restore;
            found = exporter.open(*selection);
        }
        Feltetel = exporter.conditionText();
        if (!found) {
            exporter.QryFeladas().close();
            ShowWarning(QStringLiteral("A leválogatás nem tartalmaz adatokat"));
            return;
        }
        // Refused before a file name is asked for: nothing is written.
        if (const QStringList missing = exporter.vouchersWithoutAccount(); !missing.isEmpty()) {
            exporter.QryFeladas().close();
            ShowError(reports::LedgerExport::missingAccountText(missing));
            return;
        }
        QString file = reports::askSaveFileName(this, QStringLiteral("Főkönyvi állományok|*.ndf"));
        if (file.isEmpty()) {
            exporter.QryFeladas().close();
            return;
        }
        file = reports::withDefaultSuffix(file, QStringLiteral("ndf"));
        // A long history takes a while: the lines written show, and "Mégse" stops the
        // export without leaving a file.
        QProgressDialog progress(QStringLiteral("Főkönyvi feladás..."), QStringLiteral("Mégse"), 0, 0, this);
        progress.setWindowTitle(QStringLiteral("Főkönyvi feladás"));
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        const qint64 records = exporter.write(file, DM->UserFeladoKod, [&progress](qint64 done, qint64 total) {
            const int scale = total > 0 ? static_cast<int>(done * 1000 / total) : 0;
            progress.setMaximum(1000);
            progress.setLabelText(QStringLiteral("%1 / %2 tétel kiírva").arg(done).arg(total));
            progress.setValue(scale);
            QCoreApplication::processEvents();
            return !progress.wasCanceled();
        });
        progress.close();
        if (exporter.cancelled()) return;
        ShowInfo(reports::LedgerExport::finishedText(file, records, exporter.totals()));
    } catch (const db::Error& e) {
        ShowError(e.message());
    } catch (const reports::ReportError& e) {
        ShowError(e.message());
    }
}
