#include "setup/StarterData.h"

namespace setup {

const std::vector<VatRate>& vatRates()
{
    // The rates of the Hungarian VAT act, and the kinds of supply without VAT that an
    // invoice names and the ledger keeps apart.
    static const std::vector<VatRate> list = {
        {"27%", 27, "27"},
        {"18%", 18, "18"},
        {"5%", 5, "5"},
        {"0%", 0, "0"},
        {"Alanyi adómentes (AAM)", 0, "AAM"},
        {"Tárgyi adómentes (TAM)", 0, "TAM"},
        {"Fordított adózás (FAD)", 0, "FAD"},
        {"Áfa törvény hatályán kívüli (ATK)", 0, "ATK"},
    };
    return list;
}

const std::vector<Title>& titles()
{
    // The everyday cash movements of a small firm with the accounts of the usual
    // Hungarian chart of accounts (class 5 costs, 9 revenue, 3891 transfers, 4 payables).
    static const std::vector<Title> list = {
        {"Árbevétel (készpénzes eladás)", "9111", "27"},
        {"Egyéb bevétel", "9691", "27"},
        {"Pénzfelvétel bankból", "3891", ""},
        {"Pénz befizetése bankba", "3891", ""},
        {"Irodaszer, nyomtatvány", "5121", "27"},
        {"Tisztítószer", "5122", "27"},
        {"Könyv, folyóirat", "5123", "5"},
        {"Üzemanyag", "5131", "27"},
        {"Javítás, karbantartás", "5221", "27"},
        {"Telefon, internet", "5231", "27"},
        {"Utazás, parkolás, úthasználat", "5261", "27"},
        {"Hirdetés, reklám", "5271", "27"},
        {"Postaköltség", "5291", "TAM"},
        {"Reprezentáció", "5292", "27"},
        {"Bankköltség", "5391", "TAM"},
        // The difference a cash count finds is recorded under these.
        {"Pénztárhiány", "8691", ""},
        {"Pénztártöbblet", "9691", ""},
        {"Munkabér kifizetése", "471", ""},
    };
    return list;
}

const std::vector<Denomination>& forintDenominations()
{
    static const std::vector<Denomination> list = {
        {20000, true}, {10000, true}, {5000, true}, {2000, true}, {1000, true}, {500, true},
        {200, false},  {100, false},  {50, false},  {20, false},  {10, false},  {5, false},
    };
    return list;
}

}  // namespace setup
