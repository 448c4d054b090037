#include "db/Query.h"

#include "db/Attachment.h"
#include "db/QueryImpl.h"
#include "db/Transaction.h"
#include "db/Work.h"

#include <cstring>

using namespace Firebird;

namespace db {

bool FieldInfo::isText() const { return sqlType == SQL_VARYING || sqlType == SQL_TEXT; }
bool FieldInfo::isInteger() const
{
    return (sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64) && scale == 0;
}
bool FieldInfo::isDecimal() const
{
    return (sqlType == SQL_SHORT || sqlType == SQL_LONG || sqlType == SQL_INT64) && scale < 0;
}
bool FieldInfo::isFloat() const { return sqlType == SQL_FLOAT || sqlType == SQL_DOUBLE; }

// ---------------------------------------------------------------------------------
// Statement state

Query::Query(Attachment& attachment, Transaction& transaction, QStringList sql)
    : attachment_(attachment), transaction_(transaction), select_(Select::fromLines(sql))
{
}

Query::Query(Work& work, QStringList sql) : Query(work.attachment(), work.transaction(), std::move(sql)) {}

Query::~Query()
{
    try {
        close();
    } catch (...) {
    }
}

void Query::changeSelect(const Select& select)
{
    if (select == select_) return;
    close();
    unprepare();
    select_ = select;
    ++revision_;
}

void Query::setSelect(const Select& select)
{
    changeSelect(select);
    for (const Select::Condition& c : select.conditions())
        for (const auto& [name, value] : c.params) setParam(name, value);
}

void Query::setCondition(const QString& name, const QString& text, const Select::Params& params)
{
    Select s = select_;
    s.setCondition(name, text, params);
    changeSelect(s);
    for (const auto& [param, value] : params) setParam(param, value);
}

void Query::removeCondition(const QString& name)
{
    Select s = select_;
    if (s.removeCondition(name)) changeSelect(s);
}

void Query::setOrderBy(const QString& orderBy)
{
    Select s = select_;
    s.setOrderBy(orderBy);
    changeSelect(s);
}

void Query::unprepare() { impl_.reset(); }

void Query::prepare()
{
    if (impl_) return;
    ParsedSql parsed = parseParams(select_.text());
    QByteArray text = Attachment::encode(parsed.text);
    auto impl = std::make_unique<Impl>();
    impl->names = parsed.names;
    fb::Status st;
    try {
        impl->stmt = attachment_.handle()->prepare(st.get(), transaction_.handle(), static_cast<unsigned>(text.size()),
                                                   text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        impl->type = impl->stmt->getType(st.get());
        impl->inMeta = impl->stmt->getInputMetadata(st.get());
        impl->outMeta = impl->stmt->getOutputMetadata(st.get());
        impl->inBuf.assign(impl->inMeta->getMessageLength(st.get()), 0);
        impl->outBuf.assign(impl->outMeta->getMessageLength(st.get()), 0);
        unsigned count = impl->outMeta->getCount(st.get());
        impl->fields.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            FieldInfo& f = impl->fields[i];
            const char* alias = impl->outMeta->getAlias(st.get(), i);
            const char* rel = impl->outMeta->getRelation(st.get(), i);
            f.name = Attachment::decode(alias, static_cast<qsizetype>(std::strlen(alias)));
            f.relation = Attachment::decode(rel, static_cast<qsizetype>(std::strlen(rel)));
            f.sqlType = static_cast<int>(impl->outMeta->getType(st.get(), i)) & ~1;
            f.subType = impl->outMeta->getSubType(st.get(), i);
            f.scale = impl->outMeta->getScale(st.get(), i);
            f.length = impl->outMeta->getLength(st.get(), i);
            f.nullable = impl->outMeta->isNullable(st.get(), i);
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    impl_ = std::move(impl);
}

bool Query::isSelect()
{
    prepare();
    return impl_->type == isc_info_sql_stmt_select || impl_->type == isc_info_sql_stmt_select_for_upd;
}

// ---------------------------------------------------------------------------------
// Running

void Query::open()
{
    close();
    prepare();
    if (!isSelect()) throw Error(QStringLiteral("A lekérdezés nem ad vissza sorokat."));
    bindInput();
    fb::Status st;
    try {
        IResultSet* rs = impl_->stmt->openCursor(st.get(), transaction_.handle(), impl_->inMeta, impl_->inBuf.data(),
                                                 impl_->outMeta, 0);
        cursor_ = rs;
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    transaction_.queryOpened();
    countedOpen_ = true;
    eof_ = false;
    next();
}

bool Query::next()
{
    if (!cursor_) {
        eof_ = true;
        return false;
    }
    auto* rs = static_cast<IResultSet*>(cursor_);
    fb::Status st;
    try {
        if (rs->fetchNext(st.get(), impl_->outBuf.data()) == IStatus::RESULT_OK) {
            readRow();
            return true;
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
    eof_ = true;
    return false;
}

void Query::execute()
{
    close();
    prepare();
    if (isSelect()) {
        open();
        return;
    }
    bindInput();
    fb::Status st;
    try {
        bool hasOutput = !impl_->fields.empty();
        impl_->stmt->execute(st.get(), transaction_.handle(), impl_->inMeta, impl_->inBuf.data(),
                             hasOutput ? impl_->outMeta : nullptr, hasOutput ? impl_->outBuf.data() : nullptr);
        rowsAffected_ = static_cast<qint64>(impl_->stmt->getAffectedRecords(st.get()));
        if (hasOutput) {
            readRow();
            singletonRow_ = true;
            eof_ = false;
        }
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

void Query::close()
{
    if (cursor_) {
        auto* rs = static_cast<IResultSet*>(cursor_);
        cursor_ = nullptr;
        fb::Status st;
        try {
            rs->close(st.get());
        } catch (...) {
            rs->release();
        }
    }
    singletonRow_ = false;
    eof_ = true;
    row_.clear();
    if (countedOpen_) {
        countedOpen_ = false;
        transaction_.queryClosed();
    }
}

// ---------------------------------------------------------------------------------
// Fields

const std::vector<FieldInfo>& Query::fields()
{
    prepare();
    return impl_->fields;
}

int Query::fieldCount() { return static_cast<int>(fields().size()); }

const FieldInfo& Query::field(int index) { return fields().at(static_cast<size_t>(index)); }

int Query::fieldIndex(const QString& name)
{
    const auto& f = fields();
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const Value& Query::valueAt(int index) const
{
    static const Value null;
    if (index < 0 || static_cast<size_t>(index) >= row_.size()) return null;
    return row_[static_cast<size_t>(index)];
}

const Value& Query::value(const QString& name)
{
    int i = fieldIndex(name);
    if (i < 0) throw Error(QStringLiteral("Ismeretlen mező: %1").arg(name));
    return valueAt(i);
}

}  // namespace db
