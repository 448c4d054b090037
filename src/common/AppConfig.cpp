#include "common/AppConfig.h"

#include <QSettings>

namespace common {

AppConfig AppConfig::load(const QString& folder) { return load(AppPaths::forProgramFolder(folder)); }

AppConfig AppConfig::load(const AppPaths& paths)
{
    AppConfig c;
    const QString file = paths.confFile();
    if (file.isEmpty()) return c;
    QSettings ini(file, QSettings::IniFormat);
    c.databasePassword = ini.value(QStringLiteral("database/password")).toString();
    c.updateUrl = ini.value(QStringLiteral("update/url")).toString();
    return c;
}

}  // namespace common
