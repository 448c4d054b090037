/*
 * Finds the marked "key=value" version block in a program file's bytes and turns it into a Finfo.
 * readBlock maps the file, or reads it whole when mapping fails, and hands the bytes to blockIn,
 * which cuts out the text between the markers. finfoOf first settles the translation and then
 * looks each string value up under it through queryValue. The program file defaults to the running
 * executable unless setProgramFile stored a non-empty path.
 */
#include "maintenance/VerzioInfo.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// Empty means no override, so programFile() falls back to the running executable's path.
QString g_programFile;

// The markers are assembled at run time: a literal of the whole marker in this file
// would be found in the program file before the block itself.
QByteArray beginMarker() { return QByteArray("<<TAMORIN-") + QByteArray("VERSIONINFO>>\n"); }
QByteArray endMarker() { return QByteArray("<</TAMORIN-") + QByteArray("VERSIONINFO>>"); }

}  // namespace

namespace maintenance {

QString programFile() { return g_programFile.isEmpty() ? QCoreApplication::applicationFilePath() : g_programFile; }

void setProgramFile(const QString& path) { g_programFile = path; }

}  // namespace maintenance

QByteArray TVerzioInfo::readBlock(const QString& file)
{
    QFile f(file);
    // A file that cannot be opened, or has zero size, gives an empty block without being mapped.
    if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return {};
    // The view borrows either the mapping or `mapped`, so `mapped` must outlive `all` until
    // blockIn returns.
    const uchar* data = f.map(0, f.size());
    QByteArray mapped;
    QByteArrayView all;
    if (data) {
        all = QByteArrayView(reinterpret_cast<const char*>(data), f.size());
    } else {
        mapped = f.readAll();
        all = mapped;
    }
    return blockIn(all);
}

QByteArray TVerzioInfo::blockIn(QByteArrayView all)
{
    const QByteArray begin = beginMarker();
    const qsizetype b = all.indexOf(begin);
    if (b < 0) return {};
    const qsizetype start = b + begin.size();
    // The end marker is searched only after the begin marker, and the first one found there ends
    // the block.
    const qsizetype e = all.sliced(start).indexOf(endMarker());
    if (e < 0) return {};
    return all.sliced(start, e).toByteArray();
}

QString TVerzioInfo::queryValue(const QByteArray& block, const QString& subBlock)
{
    // The first line whose key matches wins. The value is everything after the first '=', so it
    // may itself contain '='. Lines without '=' are skipped.
    for (const QByteArray& line : block.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) continue;
        if (QString::fromUtf8(line.first(eq)).compare(subBlock, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.sliced(eq + 1));
    }
    return {};
}

QByteArray TVerzioInfo::formatBlock(const QList<std::pair<QString, QString>>& entries)
{
    QByteArray out = beginMarker();
    // The begin marker ends in a line break, so the first entry starts right after it. This is the
    // shape blockIn and queryValue read back.
    for (const auto& [key, value] : entries) out += key.toUtf8() + '=' + value.toUtf8() + '\n';
    out += endMarker();
    return out;
}

namespace {
Finfo finfoOf(const QByteArray& block);
}  // namespace

// An unreadable file or one without a block gives the default Finfo: empty texts and "00000000".
Finfo TVerzioInfo::GetFinfo(const QString& file) { return finfoOf(readBlock(file)); }

QString TVerzioInfo::fileVersionOf(const QByteArray& programBytes)
{
    return finfoOf(blockIn(programBytes)).FileVersion;
}

namespace {
Finfo finfoOf(const QByteArray& block)
{
    using V = TVerzioInfo;  // the value lookup is the class's
    Finfo f;
    if (block.isEmpty()) return f;

    // The first language and code page pair, four upper-case hex digits each.
    const QString translation = V::queryValue(block, QStringLiteral("\\VarFileInfo\\Translation"));
    bool okLang = false, okCp = false;
    // "040e04e2" parses as lang 0x040E and cp 0x04E2 and is stored as "040E04E2". Text shorter
    // than eight characters, or text that is not hex, keeps the default.
    const uint lang = translation.left(4).toUInt(&okLang, 16);
    const uint cp = translation.mid(4, 4).toUInt(&okCp, 16);
    if (translation.size() >= 8 && okLang && okCp)
        f.Translation =
            QStringLiteral("%1%2").arg(lang, 4, 16, QLatin1Char('0')).arg(cp, 4, 16, QLatin1Char('0')).toUpper();

    // String values are found only under the settled translation, so a block whose translation is
    // missing is searched under "\StringFileInfo\00000000\…".
    auto key = [&](const char* name) {
        return V::queryValue(block, QStringLiteral("\\StringFileInfo\\%1\\%2").arg(f.Translation, QLatin1String(name)));
    };
    f.FileVersion = key("FileVersion");
    f.CompanyName = key("CompanyName");
    f.FileDescription = key("FileDescription");
    f.InternalName = key("InternalName");
    f.LegalCopyright = key("LegalCopyright");
    f.LegalTradeMarks = key("LegalTradeMarks");
    f.OriginalFileName = key("OriginalFileName");
    f.ProductName = key("ProductName");
    f.ProductVersion = key("ProductVersion");
    f.Comments = key("Comments");
    return f;
}
}  // namespace

Finfo TVerzioInfo::GetFinfo() { return GetFinfo(maintenance::programFile()); }
QString TVerzioInfo::GetFileVersion() { return GetFinfo().FileVersion; }
QString TVerzioInfo::GetOriginalFileName() { return GetFinfo().OriginalFileName; }
