#include "shell/WindowRegistry.h"

#include "app/Prb.h"
#include "cashcount/LimitListak.h"
#include "cashcount/Penztarellenorzes.h"
#include "common/Progress.h"
#include "maintenance/MaintenanceActions.h"
#include "masterdata/Afa.h"
#include "masterdata/BankSzla.h"
#include "masterdata/BeAllit.h"
#include "masterdata/BizonylatTomb.h"
#include "masterdata/Ceg.h"
#include "masterdata/Deviza.h"
#include "masterdata/Felhasznalok.h"
#include "masterdata/Jogcim.h"
#include "masterdata/Orszag.h"
#include "masterdata/Partner.h"
#include "masterdata/Penztarak.h"
#include "masterdata/Varos.h"
#include "printing/Preview.h"
#include "reports/AfaLista.h"
#include "reports/BizonylatKeres.h"
#include "reports/FokonyviFeladas.h"
#include "reports/PenztarJelentes.h"
#include "reports/Valtozasnaplo.h"
#include "reports/Zaras.h"
#include "shell/Main.h"
#include "vouchers/Beveteli.h"
#include "vouchers/Kiadasi.h"

#include <QProgressBar>

#include <memory>

namespace {
template <class T>
void window(TFrmMain& main, const char* action)
{
    main.registerWindow(QString::fromLatin1(action), [&main] {
        T* ref = nullptr;
        main.MDI_Create_form(ref);
    });
}

// The spreadsheet export's "Feldolgozás" window, asked for through common's seam by the
// printing layer, which knows no window of the frame.
class PrbProgress final : public common::Progress {
public:
    explicit PrbProgress(int maximum)
    {
        window_.setMaximum(maximum);
        window_.show();
    }
    ~PrbProgress() override
    {
        window_.Prb->setValue(0);
        window_.close();
    }
    void step() override { window_.stepIt(); }

private:
    TFrmPrb window_;
};
}  // namespace

void registerWindows(TFrmMain& main)
{
    // The print forms ask for their preview, and the export for its progress window,
    // through the layers below: the windows that answer are installed here.
    printing::installPreviewWindow();
    common::setProgressWindow([](int maximum) { return std::make_unique<PrbProgress>(maximum); });
    window<TFrmPenztarak>(main, "ActPenztar");
    window<TFrmBizonylatTomb>(main, "ActBizonylatTomb");
    window<TFrmJogcim>(main, "ActJogcim");
    window<TFrmAfa>(main, "ActAfa");
    window<TFrmBeveteli>(main, "ActBeveteli");
    window<TFrmKiadasi>(main, "ActKiadasi");
    window<TFrmCeg>(main, "ActCeg");
    window<TFrmBeAllit>(main, "Rendszerbelltsok1");
    window<TFrmFelhasznalok>(main, "ActFelhasznalok");
    window<TFrmPartner>(main, "ActPartner");
    window<TFrmOrszag>(main, "ActOrszag");
    window<TFrmVaros>(main, "ActVaros");
    window<TFrmDeviza>(main, "ActDeviza");
    window<TFrmBankSzla>(main, "ActBankszamla");
    window<TFrmBizonylatKeres>(main, "ActBizonylatKeres");
    window<TFrmFokonyviFeladas>(main, "AckFokonyviFeladas");
    window<TFrmPenztarJelentes>(main, "ActPenztarJelentes");
    window<TFrmAfaLista>(main, "ActAfaLista");
    window<TFrmZaras>(main, "ActZaras");
    window<TFrmPenztarellenorzes>(main, "ActPenztarellenorzes");
    window<TFrmPenzkeszletTullepes>(main, "ActPenzkeszletTullepes");
    window<TFrmKeszpenzKorlat>(main, "ActKeszpenzKorlat");
    window<TFrmValtozasnaplo>(main, "ActValtozasnaplo");
    // Backup, restore, about box, update; starts the background update check.
    registerMaintenance(main);
}
