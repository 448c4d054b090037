#include "maintenance/ReleaseSignature.h"

#include <sodium.h>

#include <mutex>

namespace maintenance {

namespace {
bool ready()
{
    static std::once_flag once;
    static bool ok = false;
    std::call_once(once, [] { ok = sodium_init() >= 0; });
    return ok;
}
}  // namespace

extern const char* const kBuiltInPublicKeyHex;

QByteArray builtInPublicKey()
{
    const QByteArray key = QByteArray::fromHex(QByteArray(kBuiltInPublicKeyHex));
    return key.size() == kPublicKeySize ? key : QByteArray();
}

namespace {
QByteArray g_publicKey;
}  // namespace

void setUpdatePublicKey(const QByteArray& key) { g_publicKey = key; }
QByteArray updatePublicKey() { return g_publicKey.isEmpty() ? builtInPublicKey() : g_publicKey; }

bool verifyRelease(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey)
{
    if (!ready() || signature.size() != kSignatureSize || publicKey.size() != kPublicKeySize) return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       reinterpret_cast<const unsigned char*>(data.constData()),
                                       static_cast<unsigned long long>(data.size()),
                                       reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

void generateReleaseKey(QByteArray& secretKey, QByteArray& publicKey)
{
    secretKey.clear();
    publicKey.clear();
    if (!ready()) return;
    secretKey.resize(crypto_sign_SECRETKEYBYTES);
    publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
                        reinterpret_cast<unsigned char*>(secretKey.data()));
}

QByteArray signRelease(const QByteArray& data, const QByteArray& secretKey)
{
    if (!ready() || secretKey.size() != kSecretKeySize) return {};
    QByteArray sig(crypto_sign_BYTES, '\0');
    crypto_sign_detached(
        reinterpret_cast<unsigned char*>(sig.data()), nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
        static_cast<unsigned long long>(data.size()), reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return sig;
}

}  // namespace maintenance
