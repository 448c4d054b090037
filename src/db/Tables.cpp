#include "db/Tables.h"

namespace db::tables {

namespace {

const QStringList kStamps{QStringLiteral("UDATUM"), QStringLiteral("UJUZER")};

// A live/deleted row with an ID from its own generator and the two stamps: most tables.
TableDesc usual(const QString& table, const QStringList& columns)
{
    TableDesc t;
    t.table = table;
    t.columns = columns;
    t.generator = QStringLiteral("GEN_") + table;
    t.softDelete = QStringLiteral("ELO");
    t.stamps = kStamps;
    return t;
}

}  // namespace

const TableDesc& orszag()
{
    static const TableDesc t = usual("ORSZAG", {"CODE", "ELO", "ID", "NEV", "UDATUM", "UJUZER"});
    return t;
}

const TableDesc& varos()
{
    static const TableDesc t = usual("VAROS", {"ELO", "ID", "IRSZ", "NEV", "ORSZAG_ID", "UDATUM", "UJUZER"});
    return t;
}

const TableDesc& deviza()
{
    static const TableDesc t = usual("DEVIZA", {"ELO", "ID", "KOD", "NEV", "UDATUM", "UJUZER"});
    return t;
}

const TableDesc& cimletek()
{
    static const TableDesc t = usual("CIMLETEK", {"CIMLET", "ELO", "FAJTA", "ID", "ID_DEVIZA", "UDATUM", "UJUZER"});
    return t;
}

const TableDesc& bank()
{
    // No ELO: a deleted account is removed. ID_CEG is carried, never filled: the accounts
    // are listed for every company.
    static const TableDesc t = [] {
        TableDesc d = usual("BANK", {"BANKSZAMLA", "ID", "ID_CEG", "NEV", "UDATUM", "UJUZER"});
        d.softDelete.clear();
        return d;
    }();
    return t;
}

const TableDesc& afa()
{
    static const TableDesc t = usual("AFA", {"AFASZ", "ELO", "ID", "NEV", "UDATUM", "UJUZER", "AFAKOD"});
    return t;
}

const TableDesc& jogcim()
{
    static const TableDesc t = [] {
        TableDesc d = usual("JOGCIM", {"ELO", "FOKONYVISZAM", "ID", "ID_AFA", "ID_CEG", "NEV", "UDATUM", "UJUZER"});
        d.companyColumn = QStringLiteral("ID_CEG");
        return d;
    }();
    return t;
}

const TableDesc& partner()
{
    static const TableDesc t = [] {
        TableDesc d =
            usual("PARTNER", {"ADO_SZLA", "BANK_SZLA", "CEG_ID", "ELO", "ID", "ID_ORSZAG", "ID_ORSZAG_LEV", "ID_VAROS",
                              "ID_VAROS_LEV", "MGJ", "NEV", "UDATUM", "UJUZER", "UTCA", "UTCA_LEV", "MAGANSZEMELY"});
        d.companyColumn = QStringLiteral("CEG_ID");
        return d;
    }();
    return t;
}

const TableDesc& ugyintezo()
{
    static const TableDesc t = usual("UGYINTEZO", {"BEOSZTAS", "E_MAIL", "ELO", "FAX", "ID", "ID_PARTNER", "NEV",
                                                   "SZEM_IG_SZAM", "TELEFON", "UDATUM", "UJUZER"});
    return t;
}

const TableDesc& ceg()
{
    static const TableDesc t =
        usual("CEG", {"ADOSZAM", "ELO", "ID", "NEV", "UDATUM", "UJUZER", "UTCA", "VAROS_ID", "USELAST",
                      "SZIGORU_SZAMADAS", "KP_FIZETESI_KORLAT", "CEGJEGYZEKSZAM", "NEGATIV_TILTAS"});
    return t;
}

const TableDesc& penztaros()
{
    static const TableDesc t = [] {
        TableDesc d = usual("PENZTAROS", {"ELO", "FAX", "ID", "ID_CEG", "JUZER", "NEV", "PASS", "PASS_HASH", "TEL",
                                          "UDATUM", "UJUZER", "FELADOKOD"});
        // PASS, the password as typed that older versions kept, stays NULL: NULL matches
        // nothing, so an older program lets nobody in with it. Only the hash is kept.
        d.writtenAs.insert(QStringLiteral("PASS"), QStringLiteral("null"));
        return d;
    }();
    return t;
}

const TableDesc& penztar()
{
    static const TableDesc t = [] {
        TableDesc d = usual("PENZTAR", {"BANK_ID", "CEG_ID", "ELO", "ID", "ID_DEVIZA", "MGJ", "NEV", "UDATUM", "UJUZER",
                                        "FOKONYVISZAM", "MAX_ZARO_KESZLET"});
        d.companyColumn = QStringLiteral("CEG_ID");
        return d;
    }();
    return t;
}

const TableDesc& nyito()
{
    // One balance per cash desk and year; never deleted, never stamped.
    static const TableDesc t = [] {
        TableDesc d;
        d.table = QStringLiteral("NYITO");
        d.columns = QStringList{"EV", "ID_PENZTAR", "NYITO"};
        d.key = QStringList{"EV", "ID_PENZTAR"};
        d.canDelete = false;
        return d;
    }();
    return t;
}

const TableDesc& bizonylatTomb()
{
    static const TableDesc t = [] {
        TableDesc d = usual("BIZONYLAT_TOMB",
                            {"BIZONYLAT_IRANYA", "CEG_ID", "ELO", "ELOTAG", "ID", "ID_BIZ_FAJTA", "ID_BIZONYLAT_FAJTA",
                             "ID_DEVIZA", "KEZDOSZORSZAM", "MGJ", "NEV", "PENZTAR_ID", "SORSZAM", "UDATUM", "UJUZER",
                             "UTOLSOKIADAS", "UTOTAG", "ID_AFA", "FOKONYVISZAM"});
        d.companyColumn = QStringLiteral("CEG_ID");
        // The counter and the date of the last issue belong to voucher entry: a pad saved
        // as master data never writes them back from the row it loaded (that would hand
        // out numbers again). While the pad has issued nothing, the counter follows the
        // start number.
        d.insertOnly << QStringLiteral("UTOLSOKIADAS");
        d.modifiedAs.insert(QStringLiteral("SORSZAM"),
                            QStringLiteral("iif(UTOLSOKIADAS is null, cast(:KEZDOSZORSZAM as integer) - 1, SORSZAM)"));
        return d;
    }();
    return t;
}

const TableDesc& prgSet()
{
    // The single settings row: changed, never added or removed here. The table has no
    // key, so a row whose ID was never filled is still the row to change.
    static const TableDesc t = [] {
        TableDesc d;
        d.table = QStringLiteral("PRG_SET");
        d.columns = QStringList{"ID", "DEF_PENZTAR", "DEF_BIZTOMB", "DEF_PRINTER", "BIZ_PREVIEW", "DEF_PLD", "NEGATIV"};
        d.nullableKey = true;
        d.canInsert = false;
        d.canDelete = false;
        return d;
    }();
    return t;
}

std::vector<const TableDesc*> all()
{
    return {&orszag(),    &varos(), &deviza(),    &cimletek(), &bank(),  &afa(),           &jogcim(), &partner(),
            &ugyintezo(), &ceg(),   &penztaros(), &penztar(),  &nyito(), &bizonylatTomb(), &prgSet()};
}

}  // namespace db::tables
