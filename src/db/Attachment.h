#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <set>

namespace Firebird {
class IAttachment;
}

namespace db {

class Transaction;

// One connection to a Firebird database: an embedded engine for a plain file path, a
// server for "host:/path". Dialect 3, user SYSDBA, connection character set WIN1250.
//
// The connection opens on first use (or explicitly with open()); close() commits every
// transaction still active on it, since the program's transactions default to commit,
// then detaches. Text crosses the boundary through encode()/decode(): a character that
// Windows-1250 cannot hold raises db::Error before anything is sent.
class Attachment {
public:
    struct Options {
        QString database;  // the database name as handed to the client, unchanged
        QString user = QStringLiteral("SYSDBA");
        QString password;  // empty: the client takes ISC_PASSWORD from the environment
        // The logged-in user of the program (PENZTAROS.ID) whose writes go over this
        // connection: the change log's triggers name him. Kept in the connection's
        // session (kProgramUserContext) from every open on, so a connection copied from
        // these options (the closing's own) names him too.
        std::optional<qint64> programUser;
    };
    // The USER_SESSION context variable that carries Options::programUser.
    static constexpr const char* kProgramUserContext = "TAMORIN_FELHASZNALO";

    Attachment() = default;
    explicit Attachment(Options options) : options_(std::move(options)) {}
    ~Attachment();
    Attachment(const Attachment&) = delete;
    Attachment& operator=(const Attachment&) = delete;

    void setOptions(Options options);
    // Names the program user of this connection's writes from now on (nullopt: none),
    // at once when it is open and again at every later open. Throws db::Error.
    void setProgramUser(std::optional<qint64> userId);
    const Options& options() const { return options_; }

    void open();
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    // Opens the connection when it is not open yet.
    Firebird::IAttachment* handle();
    // Asks the engine to stop the statement this connection is running; meant to be
    // called from another thread than the one running it, which then gets a db::Error
    // with isCancelled(). With nothing running, or no connection, nothing happens.
    void cancelOperation();

    // Creates a new database file (WIN1250, collation PXW_HUNDC, page size 8192) and
    // leaves this object attached to it. Fails when the file exists.
    void createDatabase();

    // Runs one statement without parameters (DDL, SET GENERATOR, …) in a transaction.
    void executeImmediate(Transaction& tr, const QString& sql);

    // Call once before the first connection: an ordinary user cannot write the embedded
    // engine's default lock folder once the Firebird server is installed (it belongs to
    // the firebird user), so such a user gets a lock folder of his own.
    static void prepareEnvironment();

    // True when the name reaches a server rather than the embedded engine.
    static bool isRemote(const QString& databaseName);

    static QByteArray encode(const QString& text);  // throws db::Error
    static QString decode(const char* data, qsizetype size);

private:
    friend class Transaction;
    void registerTransaction(Transaction* t) { transactions_.insert(t); }
    void unregisterTransaction(Transaction* t) { transactions_.erase(t); }

    void applyProgramUser();

    Options options_;
    Firebird::IAttachment* handle_ = nullptr;
    std::set<Transaction*> transactions_;
};

}  // namespace db
