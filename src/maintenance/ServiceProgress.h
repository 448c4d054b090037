#pragma once

#include <QString>

#include <optional>

namespace maintenance {

// Reads the database engine's verbose backup or restore lines (English, one per object)
// and tells the user in Hungarian which stage the work is in, with a rough percentage
// for a progress bar. The engine's own lines stay available to show as details; errors
// do not travel through here (they arrive as exceptions, unchanged).
class ServiceProgress {
public:
    enum class Kind { Backup, Restore };
    struct Step {
        QString text;
        int percent = 0;
        bool operator==(const Step&) const = default;
    };

    ServiceProgress(Kind kind, const QString& file);

    // The first line, before the engine says anything: "Mentés a(z) … fájlba" or
    // "Visszatöltés a(z) … fájlból".
    Step start() const;
    // The stage an engine line starts or advances; nothing when the line changes neither
    // (the many per-column and per-privilege lines). The percentage never goes back.
    std::optional<Step> feed(const QString& engineLine);
    // Restore only: the new file is being put in the place of the live one.
    Step swapping();
    Step finished();

private:
    Step step(const QString& text, int percent);

    Kind kind_;
    QString file_;
    QString stage_;
    int percent_ = 0;
    int tables_ = 0;      // table definitions seen
    int dataTables_ = 0;  // tables whose data has started
};

}  // namespace maintenance
