#include "maintenance/ServiceProgress.h"

#include <algorithm>

namespace maintenance {

namespace {
// Shares of the bar: the structure first, the data the largest part, then indexes and
// constraints, the check and the swap.
constexpr int kStructure = 10;
constexpr int kDataFrom = 20;
constexpr int kDataSpan = 60;
constexpr int kAfterData = 85;
constexpr int kClosing = 92;
constexpr int kSwap = 97;
}  // namespace

ServiceProgress::ServiceProgress(Kind kind, const QString& file) : kind_(kind), file_(file) {}

ServiceProgress::Step ServiceProgress::start() const
{
    return {kind_ == Kind::Backup ? QStringLiteral("Mentés a(z) %1 fájlba").arg(file_)
                                  : QStringLiteral("Visszatöltés a(z) %1 fájlból").arg(file_),
            0};
}

ServiceProgress::Step ServiceProgress::step(const QString& text, int percent)
{
    stage_ = text;
    percent_ = std::max(percent_, std::min(percent, 100));
    return {stage_, percent_};
}

std::optional<ServiceProgress::Step> ServiceProgress::feed(const QString& engineLine)
{
    QString line = engineLine.trimmed();
    // The command-line tool prefixes its lines, the service may too.
    if (line.startsWith(QStringLiteral("gbak:"))) line = line.mid(5).trimmed();
    if (line.isEmpty()) return std::nullopt;
    const auto tail = [&line](const QString& prefix) { return line.mid(prefix.size()).trimmed(); };
    auto progressOf = [this](const QString& text, int percent) -> std::optional<Step> {
        const QString before = stage_;
        const int beforePercent = percent_;
        Step s = step(text, percent);
        if (s.text == before && s.percent == beforePercent) return std::nullopt;
        return s;
    };

    if (kind_ == Kind::Restore) {
        static const QString data = QStringLiteral("restoring data for table ");
        if (line.startsWith(QStringLiteral("restoring table "))) {
            ++tables_;
            return progressOf(QStringLiteral("Táblák létrehozása"), kStructure);
        }
        if (line.startsWith(QStringLiteral("created database")) || line.startsWith(QStringLiteral("restoring domain")))
            return progressOf(QStringLiteral("Táblák létrehozása"), kStructure);
        if (line.startsWith(data)) {
            ++dataTables_;
            const int of = std::max(tables_, dataTables_);
            return progressOf(QStringLiteral("Adatok betöltése: %1").arg(tail(data)),
                              kDataFrom + kDataSpan * (dataTables_ - 1) / of);
        }
        if (line.startsWith(QStringLiteral("creating indexes")) ||
            line.startsWith(QStringLiteral("activating and creating deferred index")))
            return progressOf(QStringLiteral("Indexek aktiválása"), kAfterData);
        // The engine is done; the program then checks the new file before using it.
        if (line.startsWith(QStringLiteral("finishing, closing")))
            return progressOf(QStringLiteral("Ellenőrzés"), kClosing);
        return std::nullopt;
    }

    static const QString data = QStringLiteral("writing data for table ");
    if (line.startsWith(QStringLiteral("writing table "))) {
        ++tables_;
        return progressOf(QStringLiteral("Szerkezet mentése"), kStructure);
    }
    if (line.startsWith(QStringLiteral("writing domains")) || line.startsWith(QStringLiteral("writing tables")))
        return progressOf(QStringLiteral("Szerkezet mentése"), kStructure);
    if (line.startsWith(data)) {
        ++dataTables_;
        const int of = std::max(tables_, dataTables_);
        return progressOf(QStringLiteral("Adatok mentése: %1").arg(tail(data)),
                          kDataFrom + kDataSpan * (dataTables_ - 1) / of);
    }
    if (line.startsWith(QStringLiteral("writing triggers")))
        return progressOf(QStringLiteral("Eljárások, jogosultságok, megszorítások mentése"), kAfterData);
    if (line.startsWith(QStringLiteral("closing file"))) return progressOf(QStringLiteral("Lezárás"), kClosing);
    return std::nullopt;
}

ServiceProgress::Step ServiceProgress::swapping() { return step(QStringLiteral("Csere"), kSwap); }

ServiceProgress::Step ServiceProgress::finished() { return step(QStringLiteral("Kész"), 100); }

}  // namespace maintenance
