#include "common/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace common {

namespace {

QString xdgFolder(const char* variable, const char* homeRelative)
{
    // As the desktop convention has it: an unset, empty or relative value is ignored.
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + u'/' + QLatin1String(homeRelative));
}

}  // namespace

AppPaths AppPaths::forProgramFolder(const QString& programFolder)
{
    AppPaths p;
    p.programFolder = programFolder;
    p.configHome = xdgFolder("XDG_CONFIG_HOME", ".config");
    p.dataHome = xdgFolder("XDG_DATA_HOME", ".local/share");
    return p;
}

QString AppPaths::findConfigFile(const QString& name) const
{
    const QString candidates[] = {
        QDir(programFolder).filePath(name),
        configHome.isEmpty() ? QString() : QDir(configHome).filePath(QStringLiteral("tamorin/") + name),
        systemConfig.isEmpty() ? QString() : QDir(systemConfig).filePath(name),
    };
    for (const QString& c : candidates) {
        if (!c.isEmpty() && QFileInfo::exists(c)) return c;
    }
    return QString();
}

QString AppPaths::packageMarker() const
{
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/tamorin/package-managed"));
}

bool AppPaths::programFolderWritable() const
{
    // access() answers for this process as the kernel would, read-only mounts included.
    return ::access(QFile::encodeName(programFolder).constData(), W_OK) == 0;
}

bool AppPaths::installed() const { return QFileInfo::exists(packageMarker()) || !programFolderWritable(); }

QString AppPaths::defaultDatabase() const
{
    if (installed()) return QDir(dataHome).filePath(QStringLiteral("tamorin/tamorin.gdb"));
    return QDir(programFolder).filePath(QStringLiteral("data/tamorin.gdb"));
}

QString AppPaths::voucherIniFile(const QString& programBaseName) const
{
    if (!installed()) return QDir(programFolder).filePath(programBaseName + QStringLiteral(".INI"));
    const QString folder = QDir(configHome).filePath(QStringLiteral("tamorin"));
    QDir().mkpath(folder);
    return folder + QStringLiteral("/tamorin.ini");
}

}  // namespace common
