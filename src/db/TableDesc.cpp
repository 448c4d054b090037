#include "db/TableDesc.h"

#include "db/DataSet.h"

namespace db {

namespace {

QString keyCondition(const TableDesc& t, const QString& prefix)
{
    QStringList parts;
    for (const QString& k : t.key)
        parts << k + (t.nullableKey ? QStringLiteral(" is not distinct from :") : QStringLiteral(" = :")) + prefix + k;
    return QStringLiteral("  ") + parts.join(QStringLiteral(" and "));
}

}  // namespace

QStringList TableDesc::selectSql() const
{
    QStringList sql{QStringLiteral("select * from ") + table};
    if (!softDelete.isEmpty()) {
        sql << QStringLiteral("where ") + softDelete.toLower() + QStringLiteral(" = 1");
        if (!companyColumn.isEmpty()) sql << QStringLiteral("and ") + companyColumn + QStringLiteral(" = :CEG");
    } else if (!companyColumn.isEmpty()) {
        sql << QStringLiteral("where ") + companyColumn + QStringLiteral(" = :CEG");
    }
    return sql;
}

QStringList TableDesc::refreshSql() const
{
    return {QStringLiteral("select * from ") + table, QStringLiteral("where"), keyCondition(*this, QString())};
}

QStringList TableDesc::insertSql() const
{
    if (!canInsert) return {};
    QStringList values;
    for (const QString& c : columns) values << writtenAs.value(c, QStringLiteral(":") + c);
    return {QStringLiteral("insert into ") + table, QStringLiteral("  (") + columns.join(QStringLiteral(", ")) + u')',
            QStringLiteral("values"), QStringLiteral("  (") + values.join(QStringLiteral(", ")) + u')'};
}

QStringList TableDesc::modifySql() const
{
    QStringList sets;
    for (const QString& c : columns) {
        if (insertOnly.contains(c)) continue;
        sets << c + QStringLiteral(" = ") + modifiedAs.value(c, writtenAs.value(c, QStringLiteral(":") + c));
    }
    return {QStringLiteral("update ") + table, QStringLiteral("set"),
            QStringLiteral("  ") + sets.join(QStringLiteral(", ")), QStringLiteral("where"),
            keyCondition(*this, QStringLiteral("OLD_"))};
}

QStringList TableDesc::deleteSql() const
{
    if (!canDelete) return {};
    if (softDelete.isEmpty())
        return {QStringLiteral("delete from ") + table, QStringLiteral("where"),
                keyCondition(*this, QStringLiteral("OLD_"))};
    return {QStringLiteral("update ") + table, QStringLiteral("set"),
            QStringLiteral("  ") + softDelete + QStringLiteral(" = 0"), QStringLiteral("where"),
            keyCondition(*this, QStringLiteral("OLD_"))};
}

void TableDesc::applyTo(DataSet& ds) const
{
    ds.setSql(selectSql());
    UpdateSql& u = ds.updateSql();
    u.refreshSql = refreshSql();
    u.insertSql = insertSql();
    u.modifySql = modifySql();
    u.deleteSql = deleteSql();
    if (!generator.isEmpty()) ds.setGenerator(generator, key.value(0));
}

}  // namespace db
