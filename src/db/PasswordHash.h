#pragma once

#include <QString>

namespace db {

// The users' login passwords are kept only as salted Argon2id hashes (libsodium's
// crypto_pwhash_str, interactive limits: a login stays well under a second). A hash
// string carries its own salt and limits, so hashes made with other limits still verify.

// The hash string of a password (at most 127 ASCII characters). Throws db::Error when
// the library cannot hash (out of memory).
QString hashPassword(const QString& password);

// True when the password matches the hash string; false for an empty or malformed hash.
bool verifyPassword(const QString& hash, const QString& password);

// A login name as names are compared for uniqueness: surrounding blanks and case do not
// count ("Anna " and "anna" are one name).
QString loginKey(const QString& name);

}  // namespace db
