#pragma once

#include <QByteArray>

namespace maintenance {

// Ed25519 signatures of released program files (libsodium). The publisher signs the
// program file with the secret key kept off the build machines; the program accepts a
// downloaded file only when the signature matches the public key built into it.

constexpr int kSignatureSize = 64;
constexpr int kPublicKeySize = 32;
constexpr int kSecretKeySize = 64;

// The public key the build embedded (CMake TAMORIN_UPDATE_PUBLIC_KEY, hex); empty when
// the build has none, in which case no update can ever be verified.
QByteArray builtInPublicKey();
// The key release signatures are checked with: the built-in one unless a test sets its own
// (an empty key restores the built-in one).
void setUpdatePublicKey(const QByteArray& key);
QByteArray updatePublicKey();  // empty: a build without a key, updates off

// True when `signature` (exactly 64 bytes) is a valid signature of `data` under `publicKey`.
bool verifyRelease(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKey);

// A new key pair: secret (64 bytes) and public (32 bytes).
void generateReleaseKey(QByteArray& secretKey, QByteArray& publicKey);
// The 64-byte detached signature of `data`; empty when the secret key is malformed.
QByteArray signRelease(const QByteArray& data, const QByteArray& secretKey);

}  // namespace maintenance
