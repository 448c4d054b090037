#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace maintenance {

// A plain HTTP GET (libcurl): the body of a successful answer, nothing for a network
// error or an HTTP error status. `cancelled` is asked while the transfer runs; true
// abandons it (the program is ending).
std::optional<QByteArray> httpGet(const QString& url, const std::function<bool()>& cancelled = {});

}  // namespace maintenance
