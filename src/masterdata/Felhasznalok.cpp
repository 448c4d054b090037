#include "masterdata/Felhasznalok.h"

#include "app/DataModule.h"
#include "common/Messages.h"
#include "db/Error.h"
#include "db/PasswordHash.h"
#include "db/Tables.h"

TFrmFelhasznalok::TFrmFelhasznalok(QWidget* parent)
    : TFrmAlap(parent), TrnFelhasznalo(DM->IBDatabase()), QryFelhasznalo(DM->IBDatabase(), TrnFelhasznalo)
{
    setWindowTitle(QStringLiteral("Felhasználók"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/felhasznalok.svg")));
    registerTransaction(&TrnFelhasznalo);

    auto& hooks = declareTable(QryFelhasznalo, db::tables::penztaros());
    QryFelhasznalo.setSql({"select * from  PENZTAROS", "where elo = 1"});

    // The password never appears in the list.
    setMainDataSet(&QryFelhasznalo, {{"NEV", "Teljes név", 60}, {"JUZER", "Belépési név", 20}});
    EdtNev = new dbaware::DbEdit(DtsMain, "NEV", Panel2);
    EdtLogin = new dbaware::DbEdit(DtsMain, "JUZER", Panel2);
    EdtPass1 = new QLineEdit(Panel2);
    EdtPass1->setEchoMode(QLineEdit::Password);
    EdtPass1->setMaxLength(20);
    EdtPass2 = new QLineEdit(Panel2);
    EdtPass2->setEchoMode(QLineEdit::Password);
    EdtPass2->setMaxLength(20);
    wwDBEdit1 = new dbaware::DbEdit(DtsMain, "FELADOKOD", Panel2);
    addField("Felhasználó teljes neve*", EdtNev);
    addField("Belépési név (login név)*", EdtLogin);
    addField("Jelszó", EdtPass1);
    addField("Jelszó megerősítése", EdtPass2);
    addField("Felhasználó kód", wwDBEdit1);

    // Any change of the user's data, the password included, or another user, asks for
    // the confirmation again: it must be the last thing typed before saving.
    connect(&QryFelhasznalo, &db::DataSet::dataChanged, this, [this](int) { DtsMainDataChange(); });
    connect(&QryFelhasznalo, &db::DataSet::currentChanged, this, [this](int) {
        EdtPass1->clear();
        DtsMainDataChange();
    });
    connect(EdtPass1, &QLineEdit::textEdited, this, [this] { DtsMainDataChange(); });
    // Like the bound boxes, the password boxes take typing only while a user is edited,
    // and each editing starts with them empty.
    auto followState = [this] {
        const bool editing = QryFelhasznalo.isEditing();
        if (!editing || EdtPass1->isReadOnly()) {
            EdtPass1->clear();
            EdtPass2->clear();
        }
        EdtPass1->setReadOnly(!editing);
        EdtPass2->setReadOnly(!editing);
    };
    connect(&QryFelhasznalo, &db::DataSet::stateChanged, this, followState);
    followState();

    QryFelhasznalo.beforeInsert = [this](db::DataSet&) { EdtNev->setFocus(); };
    QryFelhasznalo.beforeEdit = [this](db::DataSet&) { EdtNev->setFocus(); };
    hooks.checks = [this](db::DataSet& ds) {
        auto refuse = [](const QString& text, QWidget* control) {
            ShowMessage(text);
            control->setFocus();
            throw db::Abort();
        };
        if (EdtNev->text().trimmed().isEmpty()) refuse(QStringLiteral("Kérem adja meg a felhasználó nevét!"), EdtNev);
        if (EdtLogin->text().trimmed().isEmpty())
            refuse(QStringLiteral("Kérem adja meg a felhasználó bejelentkező kódját!"), EdtLogin);
        // Two live users of one login name could not be told apart at the login.
        if (loginTaken(ds.value("ID"), EdtLogin->text()))
            refuse(QStringLiteral("Ez a felhasználónév már foglalt!"), EdtLogin);
        if (EdtPass1->text() != EdtPass2->text())
            refuse(QStringLiteral("A megadott két jelszó nem egyezik meg!"), EdtPass1);
        // A typed password replaces the hash; empty boxes keep the user's password (a new
        // user without one cannot log in until he is given one).
        if (!EdtPass1->text().isEmpty()) ds.setValue("PASS_HASH", db::hashPassword(EdtPass1->text()));
    };
    // The login refuses deleted users: without a live one nobody could get in again.
    QryFelhasznalo.beforeDelete = [this](db::DataSet& ds) {
        if (otherLiveUsers(ds.value("ID")) == 0) {
            ShowMessage(QStringLiteral("Az utolsó felhasználó nem törölhető, különben senki sem tudna belépni!"));
            throw db::Abort();
        }
    };

    FormCreate();
}

void TFrmFelhasznalok::DtsMainDataChange() { EdtPass2->clear(); }

bool TFrmFelhasznalok::loginTaken(const db::Value& id, const QString& login)
{
    // Read as committed now, so a name another workstation has just given counts too.
    db::Transaction tr(DM->IBDatabase());
    db::Query q(DM->IBDatabase(), tr,
                {"select JUZER from PENZTAROS where coalesce(ELO, 1) <> 0 and ID <> :ID and JUZER is not null"});
    q.setParam("ID", id);
    const QString key = db::loginKey(login);
    bool taken = false;
    for (q.open(); !q.eof() && !taken; q.next()) taken = db::loginKey(q.asString("JUZER").value_or(QString())) == key;
    q.close();
    return taken;
}

qint64 TFrmFelhasznalok::otherLiveUsers(const db::Value& id)
{
    db::Transaction tr(DM->IBDatabase());
    db::Query q(DM->IBDatabase(), tr, {"select count(*) from PENZTAROS where ELO = 1 and ID <> :ID"});
    q.setParam("ID", id);
    q.open();
    const qint64 n = db::toInt(q.valueAt(0)).value_or(0);
    q.close();
    return n;
}
