#pragma once

#include "db/Value.h"

#include <QString>

#include <optional>

namespace db {
class Attachment;
class Work;
}  // namespace db

namespace vouchers {

// A transaction title (JOGCIM) recorded on the fly, from an item line whose title the
// company does not have yet.
struct NewTitle {
    QString name;           // NEV, as typed
    QString ledgerAccount;  // FOKONYVISZAM; required
    db::Value rateId;       // ID_AFA; may be empty
    qint64 cegId = 0;       // ID_CEG
    qint64 userId = 0;      // UJUZER
};

// The longest ledger account a title or a line can hold (FOKONYVISZAM, JOGCIIM_FOKONYV).
inline constexpr int kLedgerAccountLength = 10;

// Why a ledger account cannot be given to a new title (empty, too long, a character the
// database cannot hold); empty when it can. A title without an account would carry its
// lines into the ledger export without one.
std::optional<QString> ledgerAccountRefusal(const QString& account);

// "Kérem adja meg a jogcím megnevezését!" when the name is blank, else the ledger
// account's refusal; empty when it may be recorded. The same rule the titles window
// applies to the name.
std::optional<QString> titleRefusal(const NewTitle& title);

// A key for a title about to be recorded: the line that uses the title carries it
// before both are written in one unit (the counter is not transactional, so a save that
// fails only leaves a gap).
qint64 reserveTitleId(db::Attachment& attachment);

// Inserts the title as a live title of its company, stamped with the user and the time,
// inside `work` (the caller commits), under `id` (from reserveTitleId) or, when 0, a key
// of its own. Returns its ID. A refused title (titleRefusal) throws db::Error with the
// refusal's text and nothing is written.
qint64 addTitle(db::Work& work, const NewTitle& title, qint64 id = 0);

}  // namespace vouchers
