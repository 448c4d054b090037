#pragma once

#include "db/Value.h"

#include <QString>

#include <optional>

namespace db {
class Work;
}

namespace vouchers {

// A transaction title (JOGCIM) recorded on the fly, from an item line whose title the
// company does not have yet.
struct NewTitle {
    QString name;           // NEV, as typed
    QString ledgerAccount;  // FOKONYVISZAM; empty stores none
    db::Value rateId;       // ID_AFA; may be empty
    qint64 cegId = 0;       // ID_CEG
    qint64 userId = 0;      // UJUZER
};

// "Kérem adja meg a jogcím megnevezését!" when the name is blank; empty when it may be
// recorded. The same rule the titles window applies.
std::optional<QString> titleRefusal(const NewTitle& title);

// Inserts the title as a live title of its company, stamped with the user and the time,
// inside `work` (the caller commits). Returns its new ID. A blank name is refused with
// titleRefusal's text (db::Error) and nothing is written.
qint64 addTitle(db::Work& work, const NewTitle& title);

}  // namespace vouchers
