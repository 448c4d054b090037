#include "db/PasswordHash.h"

#include "db/Error.h"

#include <sodium.h>

#include <mutex>

namespace db {

namespace {
void initialise()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0) throw Error(QStringLiteral("A titkosító könyvtár nem indítható."));
    });
}
}  // namespace

QString hashPassword(const QString& password)
{
    initialise();
    // The password as the user typed it, in UTF-8: the same bytes whatever code page the
    // database keeps its text in.
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw Error(QStringLiteral("A jelszó titkosítása nem sikerült (kevés a memória)."));
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& hash, const QString& password)
{
    if (hash.isEmpty()) return false;
    initialise();
    const QByteArray h = hash.toLatin1();
    if (h.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), bytes.constData(), static_cast<unsigned long long>(bytes.size())) ==
           0;
}

QString loginKey(const QString& name) { return name.trimmed().toCaseFolded(); }

}  // namespace db
