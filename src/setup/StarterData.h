#pragma once

#include <QString>

#include <vector>

// What a new office starts with, so that its first voucher can be written on day one:
// the countries, the VAT rates in force in Hungary, the titles a small firm uses most,
// and the forint's notes and coins. Everything is editable afterwards in its window.
namespace setup {

struct Country {
    const char* code;  // ISO 3166-1 alpha-2
    const char* name;  // the Hungarian short name
};
const std::vector<Country>& countries();

// The program refers to the home country by this ID (partners, cities).
inline constexpr qint64 kHomeCountryId = 97;

struct VatRate {
    const char* name;
    int percent;
    const char* code;  // the code the ledger export writes
};
const std::vector<VatRate>& vatRates();

struct Title {
    const char* name;
    const char* ledgerAccount;
    const char* vatCode;  // the code of its usual VAT rate, empty: none
};
const std::vector<Title>& titles();

struct Denomination {
    int value;
    bool note;  // a banknote (else a coin)
};
// Today's forint notes and coins (the 1 and 2 forint coins were withdrawn in 2008).
const std::vector<Denomination>& forintDenominations();

}  // namespace setup
