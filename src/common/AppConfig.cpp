#include "common/AppConfig.h"

#include <QDir>
#include <QSettings>

namespace common {

AppConfig AppConfig::load(const QString& folder)
{
    AppConfig c;
    QSettings ini(QDir(folder).filePath(fileName()), QSettings::IniFormat);
    c.databasePassword = ini.value(QStringLiteral("database/password")).toString();
    c.updateUrl = ini.value(QStringLiteral("update/url")).toString();
    return c;
}

}  // namespace common
