#include "db/Attachment.h"

#include "common/Interrupt.h"
#include "common/Win1250.h"
#include "db/FbClient.h"
#include "db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <vector>

using namespace Firebird;

namespace db {

Attachment::~Attachment()
{
    try {
        close();
    } catch (...) {
        // Nothing sensible to do in a destructor; the engine rolls back what is left.
    }
}

void Attachment::setOptions(Options options)
{
    close();
    options_ = std::move(options);
}

QByteArray Attachment::encode(const QString& text)
{
    common::Win1250Result r = common::toWin1250(text);
    if (r.badCharacter) throw Error(common::win1250ErrorText(*r.badCharacter));
    return r.bytes;
}

QString Attachment::decode(const char* data, qsizetype size) { return common::fromWin1250(data, size); }

bool Attachment::isRemote(const QString& name)
{
    // "host:/path" or "host/port:/path"; a local path starts with "/" or has no colon.
    static const QRegularExpression server(QStringLiteral("^[^:/]+(/[0-9A-Za-z_]+)?:"));
    return server.match(name).hasMatch();
}

void Attachment::prepareEnvironment()
{
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK")) return;
    QFileInfo lock(QStringLiteral("/tmp/firebird"));
    if (!lock.exists() || lock.isWritable()) return;
    QString own = QDir::homePath() + QStringLiteral("/.cache/tamorin/firebird-lock");
    QDir().mkpath(own);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(own));
}

namespace {
IXpbBuilder* makeDpb(fb::Status& st, const Attachment::Options& o)
{
    IXpbBuilder* dpb = fb::util()->getXpbBuilder(st.get(), IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(st.get(), isc_dpb_user_name, o.user.toUtf8().constData());
    if (!o.password.isEmpty()) dpb->insertString(st.get(), isc_dpb_password, o.password.toUtf8().constData());
    dpb->insertString(st.get(), isc_dpb_lc_ctype, "WIN1250");
    dpb->insertInt(st.get(), isc_dpb_sql_dialect, 3);
    // The database's name is a file name: UTF-8, as the file system has it, whatever the
    // connection's character set (a folder such as "könyvelés" must be found).
    dpb->insertTag(st.get(), isc_dpb_utf8_filename);
    return dpb;
}
}  // namespace

void Attachment::open()
{
    if (handle_) return;
    if (options_.database.isEmpty()) throw Error(QStringLiteral("Nincs megadva adatbázis."));
    // The name goes to the client as a C string: a NUL would cut it short.
    if (options_.database.contains(QChar(u'\0')))
        throw Error(QStringLiteral("Az adatbázis neve érvénytelen (NUL) karaktert tartalmaz."));
    fb::Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = makeDpb(st, options_);
        const QByteArray name = options_.database.toUtf8();
        handle_ = fb::provider()->attachDatabase(st.get(), name.constData(), dpb->getBufferLength(st.get()),
                                                 dpb->getBuffer(st.get()));
        dpb->dispose();
        dpb = nullptr;
        common::afterDatabaseAttach();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        throw fb::toError(e);
    }
    if (!options_.programUser) return;
    try {
        applyProgramUser();
    } catch (const Error&) {
        // A connection that cannot name its user must not write unnamed changes.
        fb::Status st2;
        try {
            handle_->detach(st2.get());
        } catch (const FbException&) {
            handle_->release();
        }
        handle_ = nullptr;
        throw;
    }
}

void Attachment::setProgramUser(std::optional<qint64> userId)
{
    options_.programUser = userId;
    if (handle_) applyProgramUser();
}

void Attachment::applyProgramUser()
{
    // A session variable outlives the transaction that sets it; NULL removes it.
    const QByteArray sql =
        QByteArrayLiteral("EXECUTE BLOCK AS DECLARE VARIABLE X INTEGER; BEGIN X = RDB$SET_CONTEXT('USER_SESSION', '") +
        kProgramUserContext + "', " +
        (options_.programUser ? QByteArray::number(*options_.programUser) : QByteArrayLiteral("NULL")) + "); END";
    fb::Status st;
    ITransaction* tr = nullptr;
    try {
        tr = handle_->startTransaction(st.get(), 0, nullptr);
        handle_->execute(st.get(), tr, static_cast<unsigned>(sql.size()), sql.constData(), 3, nullptr, nullptr, nullptr,
                         nullptr);
        tr->commit(st.get());
    } catch (const FbException& e) {
        if (tr) {
            fb::Status st2;
            try {
                tr->rollback(st2.get());
            } catch (const FbException&) {
                tr->release();
            }
        }
        throw fb::toError(e);
    }
}

void Attachment::createDatabase()
{
    if (handle_) throw Error(QStringLiteral("A kapcsolat már nyitva van."));
    if (!isRemote(options_.database) && QFileInfo::exists(options_.database))
        throw Error(QStringLiteral("Az adatbázis fájl már létezik: %1").arg(options_.database));
    fb::Status st;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = makeDpb(st, options_);
        dpb->insertInt(st.get(), isc_dpb_page_size, 8192);
        dpb->insertString(st.get(), isc_dpb_set_db_charset, "WIN1250");
        const QByteArray name = options_.database.toUtf8();
        handle_ = fb::provider()->createDatabase(st.get(), name.constData(), dpb->getBufferLength(st.get()),
                                                 dpb->getBuffer(st.get()));
        dpb->dispose();
        dpb = nullptr;
        common::afterDatabaseAttach();
        // The default collation of the character set decides how every text column
        // sorts: Hungarian dictionary order.
        ITransaction* tr = handle_->startTransaction(st.get(), 0, nullptr);
        handle_->execute(st.get(), tr, 0, "ALTER CHARACTER SET WIN1250 SET DEFAULT COLLATION PXW_HUNDC", 3, nullptr,
                         nullptr, nullptr, nullptr);
        tr->commit(st.get());
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        throw fb::toError(e);
    }
}

void Attachment::cancelOperation()
{
    Firebird::IAttachment* h = handle_;
    if (!h) return;
    fb::Status st;
    try {
        h->cancelOperation(st.get(), fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // Nothing was running any more: the work ended on its own meanwhile.
    }
}

void Attachment::close()
{
    if (!handle_) return;
    // The default action of every transaction is commit: what is still open when the
    // program ends is kept, as the user would expect of a row he has seen saved.
    std::vector<Transaction*> open(transactions_.begin(), transactions_.end());
    std::optional<Error> firstError;
    for (Transaction* t : open) {
        if (!t->isActive()) continue;
        try {
            t->commit();
        } catch (const Error& e) {
            if (!firstError) firstError = e;
            t->forget();
        }
    }
    fb::Status st;
    try {
        handle_->detach(st.get());
    } catch (const FbException& e) {
        handle_->release();
        handle_ = nullptr;
        for (Transaction* t : open) t->forget();
        throw fb::toError(e);
    }
    handle_ = nullptr;
    if (firstError) throw *firstError;
}

IAttachment* Attachment::handle()
{
    if (!handle_) open();
    return handle_;
}

void Attachment::executeImmediate(Transaction& tr, const QString& sql)
{
    QByteArray text = encode(sql);
    fb::Status st;
    try {
        handle()->execute(st.get(), tr.handle(), static_cast<unsigned>(text.size()), text.constData(), 3, nullptr,
                          nullptr, nullptr, nullptr);
    } catch (const FbException& e) {
        throw fb::toError(e);
    }
}

}  // namespace db
