#pragma once

// A fresh database on the Firebird server the test script starts
// (scripts/firebird-server.sh sets TAMORIN_TEST_SERVER and TAMORIN_TEST_SERVER_DIR), for
// tests that play several workstations; skipped where no server is configured.

#include "db/Attachment.h"
#include "db/Schema.h"

#include <QFile>
#include <QString>
#include <QUuid>

#include <gtest/gtest.h>

namespace testsupport {

class ServerDatabaseTest : public ::testing::Test {
protected:
    db::Attachment::Options options;
    QString file;  // the database file as the server sees it

    void SetUp() override
    {
        const QString host = qEnvironmentVariable("TAMORIN_TEST_SERVER");
        const QString dir = qEnvironmentVariable("TAMORIN_TEST_SERVER_DIR");
        if (host.isEmpty() || dir.isEmpty()) GTEST_SKIP() << "no Firebird server configured";
        file = dir + QStringLiteral("/w-%1.gdb").arg(QUuid::createUuid().toString(QUuid::Id128));
        options.database = host + u':' + file;
        db::createDatabase(options, true);
    }
    void TearDown() override
    {
        if (!file.isEmpty()) QFile::remove(file);
    }
};

}  // namespace testsupport
