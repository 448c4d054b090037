#include "vouchers/TitleStore.h"

#include "common/Seams.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/Work.h"

namespace vouchers {

std::optional<QString> titleRefusal(const NewTitle& title)
{
    if (title.name.trimmed().isEmpty()) return QStringLiteral("Kérem adja meg a jogcím megnevezését!");
    return std::nullopt;
}

qint64 addTitle(db::Work& work, const NewTitle& title)
{
    if (const auto refusal = titleRefusal(title)) throw db::Error(*refusal);
    db::Query gen(work, {"select gen_id(GEN_JOGCIM, 1) from RDB$DATABASE"});
    gen.open();
    const qint64 id = db::toInt(gen.valueAt(0)).value_or(0);
    gen.close();
    db::Query ins(work, {"insert into JOGCIM (ID, NEV, FOKONYVISZAM, ID_AFA, ID_CEG, ELO, UDATUM, UJUZER)",
                         "values (:ID, :NEV, :FOKONYVISZAM, :ID_AFA, :ID_CEG, 1, :UDATUM, :UJUZER)"});
    ins.setParam("ID", id);
    ins.setParam("NEV", title.name);
    ins.setParam("FOKONYVISZAM", title.ledgerAccount.isEmpty() ? db::Value{} : db::Value(title.ledgerAccount));
    ins.setParam("ID_AFA", title.rateId);
    ins.setParam("ID_CEG", title.cegId);
    ins.setParam("UDATUM", common::now());
    ins.setParam("UJUZER", title.userId);
    ins.execute();
    return id;
}

}  // namespace vouchers
