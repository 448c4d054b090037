#pragma once

#include "common/Money.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Attachment;
}

namespace setup {

// Everything a new office types in before its first voucher: its first user (who
// becomes the administrator), the company, its cash desk and the desk's two pads.
struct OfficeSetup {
    struct User {
        QString login;
        QString name;
        QString password;
        QString passwordAgain;
    } user;
    struct Company {
        QString name;
        QString postcode;
        QString city;
        QString street;
        QString taxNumber;
        QString registrationNumber;
        QString bankAccount;
        bool strictAccountability = true;
    } company;
    struct Desk {
        QString name = QStringLiteral("Házipénztár");
        QString currencyCode = QStringLiteral("HUF");
        QString ledgerAccount = QStringLiteral("3811");
        QDate openingDate;
        common::Money openingBalance;
        std::optional<common::Money> cashLimit;  // the most cash the desk may hold at a day's end
    } desk;
    struct Pads {
        QString incomePrefix = QStringLiteral("B");
        QString expensePrefix = QStringLiteral("K");
        int year = 0;
    } pads;
};

// Which page of the setup a refusal belongs to, and the field to put the focus on.
struct SetupProblem {
    enum class Page { User, Company, Desk, Pads } page = Page::User;
    QString field;  // "login", "name", "password", "passwordAgain", "companyName", …
    QString text;   // the Hungarian message
};

// The first problem of one page, or nothing when the page may be left.
std::optional<SetupProblem> userProblem(const OfficeSetup::User& user);
std::optional<SetupProblem> companyProblem(const OfficeSetup::Company& company);
std::optional<SetupProblem> deskProblem(const OfficeSetup::Desk& desk);
std::optional<SetupProblem> padsProblem(const OfficeSetup::Pads& pads, const OfficeSetup::Desk& desk);

// True when the database holds no company a user could log in to: the program then
// starts with the setup instead of the login.
bool needsOfficeSetup(db::Attachment& attachment);

// What the setup wrote, for the login that follows and for the tests.
struct SetupResult {
    qint64 companyId = 0;
    qint64 userId = 0;
    qint64 deskId = 0;
    qint64 incomePadId = 0;
    qint64 expensePadId = 0;
};

// Writes the whole office in one transaction: the user (his password kept as its hash),
// the company with its city and bank account, the settings row when there is none, the
// forint with its notes and coins when the currency is missing, the countries and VAT
// rates when their tables are empty, the titles of the company, the desk with its opening
// balance and the two pads. Either all of it is committed or nothing (a failure, a cut
// connection). Checks every page first and throws db::Error with the first problem, and
// when the login name is taken by a live user.
SetupResult writeOfficeSetup(db::Attachment& attachment, const OfficeSetup& setup);

}  // namespace setup
