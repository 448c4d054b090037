#pragma once

#include <QByteArray>
#include <QString>

// The version block the build writes into the program file (see VersionBlock.cpp.in):
// a marked run of "key=value" lines keyed as the Windows version resource is, e.g.
// "\StringFileInfo\040E04E2\FileVersion". It is read back from the program file on disk,
// so it describes exactly the file that would be replaced by an update.

struct Finfo {
    QString FileVersion;
    QString Translation = QStringLiteral("00000000");
    QString CompanyName;
    QString FileDescription;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

class TVerzioInfo final {
public:
    TVerzioInfo() = delete;

    // The running program's block (the file named by programFile()).
    static Finfo GetFinfo();
    static QString GetFileVersion();
    static QString GetOriginalFileName();

    // Any file's block; a file without one (or unreadable) gives empty texts and the
    // translation "00000000".
    static Finfo GetFinfo(const QString& file);

    // The block's bytes between its markers, empty when there is none.
    static QByteArray readBlock(const QString& file);
    static QByteArray blockIn(QByteArrayView programBytes);
    // The FileVersion a program file's bytes carry, empty without a block.
    static QString fileVersionOf(const QByteArray& programBytes);
    // Looks a value up the way the system's version query does (names case-insensitive).
    static QString queryValue(const QByteArray& block, const QString& subBlock);
    // Builds a block as the build writes it, for files that carry one.
    static QByteArray formatBlock(const QList<std::pair<QString, QString>>& entries);
};

namespace maintenance {

// The program file whose block and folder the about box and the update use: the running
// executable unless a test points elsewhere (an empty path restores the default).
QString programFile();
void setProgramFile(const QString& path);

}  // namespace maintenance
