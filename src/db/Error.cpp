#include "db/Error.h"

#include <ibase.h>

#include <algorithm>
#include <cerrno>

namespace db {

Error::Error(const QString& message, std::vector<long> gdsCodes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(gdsCodes))
{
}

bool Error::hasCode(long code) const { return std::find(codes_.begin(), codes_.end(), code) != codes_.end(); }

bool Error::isLockConflict() const
{
    return hasCode(isc_deadlock) || hasCode(isc_update_conflict) || hasCode(isc_lock_conflict) || isLockTimeout();
}

bool Error::isLockTimeout() const { return hasCode(isc_lock_timeout); }

bool Error::isCancelled() const { return hasCode(isc_cancelled); }

QString Error::failureText(const std::vector<long>& codes, int osError, const QString& engineText)
{
    auto has = [&](std::initializer_list<long> wanted) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](long c) { return std::find(wanted.begin(), wanted.end(), c) != wanted.end(); });
    };
    // The embedded engine finds the file held by another process's engine (another
    // program, or this one started twice): it says so only in words.
    if (engineText.contains(QLatin1String("already opened with engine instance")) ||
        (has({isc_lock_timeout, isc_io_error}) && osError == EWOULDBLOCK))
        return QStringLiteral(
            "Az adatbázist egy másik program használja. Zárja be a másik programot (vagy a program "
            "másik példányát), több munkaállomáshoz pedig használjon Firebird kiszolgálót.");
    if (has({isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_lock_timeout}))
        return QStringLiteral(
            "Az adatot egy másik felhasználó éppen módosítja (zárolási ütközés). Próbálja újra "
            "egy kis idő múlva.");
    if (has({isc_cancelled})) return QStringLiteral("A műveletet megszakították.");
    // The program takes every key from its counter: a key already taken means a counter
    // set back (a database put together by hand or an old copy written over it).
    if (has({isc_unique_key_violation, isc_no_dup}))
        return QStringLiteral(
            "A mentés nem sikerült: ilyen azonosítójú sor már van az adatbázisban. Az adatbázis "
            "azonosító-számlálója elmaradt; kérje a rendszergazda segítségét.");
    if (has({isc_att_shutdown, isc_shutdown, isc_shutinprog, isc_conn_lost, isc_lost_db_connection}))
        return QStringLiteral(
            "Megszakadt a kapcsolat az adatbázissal (az adatbázist vagy a kiszolgálót leállították).");
    if (has({isc_network_error, isc_net_connect_err, isc_unavailable}))
        return QStringLiteral(
            "Az adatbázis kiszolgáló nem érhető el. Ellenőrizze a hálózatot és a data.ini-ben "
            "megadott kiszolgáló nevét.");
    if (has({isc_login}))
        return QStringLiteral(
            "A kiszolgáló elutasította a bejelentkezést: hibás az adatbázis jelszava "
            "(tamorin.conf, [database] password).");
    if (has({isc_bad_db_format})) return QStringLiteral("A megadott fájl nem adatbázis (vagy sérült).");
    if (has({isc_wrong_ods}))
        return QStringLiteral("Az adatbázist a Firebird egy másik, nem megfelelő változata készítette.");
    if (has({isc_read_only_database, isc_no_priv}))
        return QStringLiteral("Nincs jogosultság az adatbázis módosításához.");
    if (has({isc_io_error, isc_io_open_err, isc_io_create_err, isc_io_read_err, isc_io_write_err, isc_io_access_err}) ||
        osError != 0) {
        switch (osError) {
            case ENOENT:
            case ENOTDIR:
                return QStringLiteral("Az adatbázis fájl nem található.");
            case EISDIR:
                return QStringLiteral("A megadott név egy mappa, nem adatbázis fájl.");
            case EACCES:
            case EPERM:
            case EROFS:
                return QStringLiteral("Nincs jogosultság az adatbázis fájl olvasásához vagy írásához.");
            case ENOSPC:
            case EDQUOT:
                return QStringLiteral("Betelt a lemez: az adatbázis nem írható.");
            default:
                return QStringLiteral("Az adatbázis fájl nem olvasható vagy nem írható (be- és kiviteli hiba).");
        }
    }
    return {};
}

Error Error::fromEngine(const QString& engineText, std::vector<long> gdsCodes, int osError)
{
    const QString text = failureText(gdsCodes, osError, engineText);
    if (text.isEmpty()) return Error(engineText, std::move(gdsCodes));
    Error e(text + QStringLiteral("\nRészletek: ") + engineText, std::move(gdsCodes));
    e.detail_ = engineText;
    return e;
}

}  // namespace db
