#include "db/ServiceFailure.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>

namespace db {

namespace {

enum class Cause {
    DiskFull,
    CannotOpen,
    CannotWrite,
    CannotRead,
    NotABackup,
    Newer,
    InUse,
    NoPermission,
    Exists,
    Unknown
};

Cause causeOf(const std::vector<long>& codes, int osError, const QString& engineText)
{
    auto has = [&](std::initializer_list<long> wanted) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](long c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
    };
    // The system's own reason first: it is the most precise one the engine passes on.
    if (osError == ENOSPC || osError == EDQUOT || has({isc_gbak_disk_space_ex})) return Cause::DiskFull;
    if (osError == EACCES || osError == EPERM || osError == EROFS || has({isc_no_priv, isc_gbak_not_ownr}))
        return Cause::NoPermission;
    if (osError == EEXIST || has({isc_gbak_db_exists, isc_db_or_file_exists})) return Cause::Exists;
    // The embedded engine finds the file held by another process's engine and says so
    // only in words (and a lock it cannot get).
    if (engineText.contains(QLatin1String("already opened with engine instance")) || has({isc_gbak_db_in_use}) ||
        (has({isc_lock_timeout, isc_io_error}) && osError == EWOULDBLOCK))
        return Cause::InUse;
    if (has({isc_gbak_inv_bkup_ver, isc_gbak_inv_bkup_ver2, isc_wrong_ods})) return Cause::Newer;
    if (has({isc_gbak_missing_bkup_desc, isc_gbak_bkup_corrupt, isc_gbak_unexp_eof, isc_gbak_invalid_data,
             isc_gbak_unk_rec_type, isc_gbak_inv_rec_len, isc_gbak_rec_len_exp, isc_gbak_xdr_len_expected,
             isc_gbak_decomp_len_error, isc_gbak_exp_data_type, isc_gbak_file_outof_sequence, isc_bad_db_format}))
        return Cause::NotABackup;
    if (has({isc_gbak_open_bkup_error, isc_io_open_err, isc_io_create_err, isc_gbak_open_error}))
        return Cause::CannotOpen;
    if (has({isc_gbak_write_error, isc_gbak_hdr_write_failed, isc_io_write_err})) return Cause::CannotWrite;
    if (has({isc_gbak_read_error, isc_io_read_err})) return Cause::CannotRead;
    // Without a status: gbak's own lines of a backup that ends before its last volume.
    for (const char* words : {"Backup incomplete", "Done with volume", "unexpected end of file", "expected backup",
                              "not a valid backup", "wrong backup"})
        if (engineText.contains(QLatin1String(words), Qt::CaseInsensitive)) return Cause::NotABackup;
    if (engineText.contains(QLatin1String("No space left"), Qt::CaseInsensitive) ||
        engineText.contains(QLatin1String("disk space exhausted"), Qt::CaseInsensitive))
        return Cause::DiskFull;
    return Cause::Unknown;
}

}  // namespace

QString serviceFailureText(ServiceAction action, const std::vector<long>& codes, int osError, const QString& engineText)
{
    const bool backup = action == ServiceAction::Backup;
    switch (causeOf(codes, osError, engineText)) {
        case Cause::DiskFull:
            return backup ? QStringLiteral(
                                "Betelt a lemez, a mentés nem készült el. Szabadítson fel helyet a "
                                "lemezen, vagy mentsen egy másik meghajtóra, majd próbálja újra.")
                          : QStringLiteral(
                                "Betelt a lemez, a visszatöltés nem fejeződhetett be. Szabadítson fel "
                                "helyet az adatbázis lemezén, majd próbálja újra.");
        case Cause::CannotOpen:
            return backup ? QStringLiteral(
                                "A mentés fájl nem hozható létre. Ellenőrizze, hogy a választott mappa "
                                "létezik-e és írható-e, vagy válasszon másik helyet.")
                          : QStringLiteral(
                                "A mentés fájl nem nyitható meg. Ellenőrizze, hogy a fájl létezik-e és "
                                "olvasható-e, vagy válasszon másik mentést.");
        case Cause::CannotWrite:
            return backup ? QStringLiteral(
                                "A mentés fájl nem írható. Ellenőrizze a meghajtót, vagy mentsen másik "
                                "helyre.")
                          : QStringLiteral(
                                "Az új adatbázis fájl nem írható. Ellenőrizze az adatbázis meghajtóját, "
                                "majd próbálja újra.");
        case Cause::CannotRead:
            return backup ? QStringLiteral(
                                "Az adatbázis fájl nem olvasható, a mentés nem készült el. Kérje a "
                                "rendszergazda segítségét.")
                          : QStringLiteral(
                                "A mentés fájl nem olvasható (a fájl vagy a meghajtó hibás). Próbálja "
                                "egy másik mentéssel.");
        case Cause::NotABackup:
            return QStringLiteral(
                "A megadott fájl nem érvényes adatbázis-mentés, vagy csonka, sérült. Válasszon "
                "egy másik mentés fájlt.");
        case Cause::Newer:
            return backup ? QStringLiteral(
                                "Az adatbázist a Firebird egy másik, nem megfelelő változata készítette, "
                                "ezért ezzel a változattal nem menthető. Kérje a rendszergazda segítségét.")
                          : QStringLiteral(
                                "A mentést a Firebird egy újabb változata készítette, ez a változat nem "
                                "tudja visszatölteni. Válasszon egy ezzel a változattal készült mentést, "
                                "vagy töltse vissza újabb Firebird kiszolgálón.");
        case Cause::InUse:
            return backup ? QStringLiteral(
                                "Az adatbázist egy másik program használja, ezért most nem menthető. "
                                "Zárja be a másik programot, majd próbálja újra.")
                          : QStringLiteral(
                                "Az adatbázist egy másik program használja, ezért most nem tölthető "
                                "vissza. Zárja be a másik programot, majd próbálja újra.");
        case Cause::NoPermission:
            return backup ? QStringLiteral(
                                "Nincs jogosultság a fájl írásához vagy olvasásához. Válasszon olyan "
                                "mappát, amelyhez van írási joga, vagy kérje a rendszergazda segítségét.")
                          : QStringLiteral(
                                "Nincs jogosultság a mentés olvasásához vagy az adatbázis mappájának "
                                "írásához. Kérje a rendszergazda segítségét.");
        case Cause::Exists:
            return backup ? QStringLiteral("A mentés fájl már létezik, és nem írható felül. Válasszon másik nevet.")
                          : QStringLiteral(
                                "A visszatöltés célfájlja már létezik, és a visszatöltés nem írja felül. "
                                "Nevezze át vagy törölje a fájlt, majd próbálja újra.");
        case Cause::Unknown:
            break;
    }
    return backup ? QStringLiteral(
                        "A mentés hibával állt le. Próbálja újra; ha a hiba ismétlődik, adja át a "
                        "részleteket a rendszergazdának.")
                  : QStringLiteral(
                        "A visszatöltés hibával állt le. Próbálja újra; ha a hiba ismétlődik, adja át a "
                        "részleteket a rendszergazdának.");
}

Error serviceError(ServiceAction action, const std::vector<long>& codes, int osError, const QString& engineText)
{
    QString text = serviceFailureText(action, codes, osError, engineText);
    if (!engineText.trimmed().isEmpty()) text += QStringLiteral("\nRészletek: ") + engineText.trimmed();
    return Error(text, codes);
}

}  // namespace db
