#include "vouchers/TitleStore.h"

#include "common/Seams.h"
#include "common/Win1250.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Transaction.h"
#include "db/Work.h"

namespace vouchers {

std::optional<QString> ledgerAccountRefusal(const QString& account)
{
    const QString a = account.trimmed();
    if (a.isEmpty()) return QStringLiteral("Kérem adja meg a jogcím főkönyvi számát!");
    if (a.size() > kLedgerAccountLength)
        return QStringLiteral("A főkönyvi szám legfeljebb %1 karakter lehet!").arg(kLedgerAccountLength);
    if (const auto bad = common::toWin1250(a).badCharacter) return common::win1250ErrorText(*bad);
    return std::nullopt;
}

std::optional<QString> titleRefusal(const NewTitle& title)
{
    if (title.name.trimmed().isEmpty()) return QStringLiteral("Kérem adja meg a jogcím megnevezését!");
    return ledgerAccountRefusal(title.ledgerAccount);
}

qint64 reserveTitleId(db::Attachment& attachment)
{
    db::Transaction tr(attachment);
    db::Query gen(attachment, tr, {"select gen_id(GEN_JOGCIM, 1) from RDB$DATABASE"});
    gen.open();
    const qint64 id = db::toInt(gen.valueAt(0)).value_or(0);
    gen.close();
    tr.commit();
    return id;
}

qint64 addTitle(db::Work& work, const NewTitle& title, qint64 id)
{
    if (const auto refusal = titleRefusal(title)) throw db::Error(*refusal);
    if (id == 0) {
        db::Query gen(work, {"select gen_id(GEN_JOGCIM, 1) from RDB$DATABASE"});
        gen.open();
        id = db::toInt(gen.valueAt(0)).value_or(0);
        gen.close();
    }
    db::Query ins(work, {"insert into JOGCIM (ID, NEV, FOKONYVISZAM, ID_AFA, ID_CEG, ELO, UDATUM, UJUZER)",
                         "values (:ID, :NEV, :FOKONYVISZAM, :ID_AFA, :ID_CEG, 1, :UDATUM, :UJUZER)"});
    ins.setParam("ID", id);
    ins.setParam("NEV", title.name);
    ins.setParam("FOKONYVISZAM", title.ledgerAccount.trimmed());
    ins.setParam("ID_AFA", title.rateId);
    ins.setParam("ID_CEG", title.cegId);
    ins.setParam("UDATUM", common::now());
    ins.setParam("UJUZER", title.userId);
    ins.execute();
    return id;
}

}  // namespace vouchers
