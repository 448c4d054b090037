#pragma once

#include "db/Error.h"

#include <QString>

#include <vector>

namespace db {

// What a backup or a restore that failed tells the user: one Hungarian sentence of what
// happened and what to do, chosen by the gds codes of the engine's status vector (and
// the system's error number it reported), with the engine's own words after it as
// "Részletek: …". The codes decide; the engine's text is looked at only for the
// failures that come as output lines without a status (a backup cut off in the middle).
enum class ServiceAction { Backup, Restore };

QString serviceFailureText(ServiceAction action, const std::vector<long>& gdsCodes, int osError,
                           const QString& engineText);
// The failure as an error: the sentence, then "\nRészletek: " and the engine's text.
Error serviceError(ServiceAction action, const std::vector<long>& gdsCodes, int osError, const QString& engineText);

}  // namespace db
