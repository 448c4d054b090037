#pragma once

// The prepared statement of a Query, shared by its files: preparing and running
// (Query.cpp), the parameters and their binding (QueryBind.cpp), reading a row
// (QueryRow.cpp). Query.cpp calls into the other two, never the other way round.
// Internal to db/, as the Firebird client it holds.

#include "db/FbClient.h"
#include "db/Query.h"

#include <cstdint>
#include <vector>

namespace db {

struct Query::Impl {
    Firebird::IStatement* stmt = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<unsigned char> inBuf;
    std::vector<unsigned char> outBuf;
    QStringList names;  // parameter name per position
    std::vector<FieldInfo> fields;
    unsigned type = 0;  // isc_info_sql_stmt_*

    ~Impl()
    {
        if (inMeta) inMeta->release();
        if (outMeta) outMeta->release();
        if (stmt) {
            fb::Status st;
            try {
                stmt->free(st.get());
            } catch (...) {
                stmt->release();
            }
        }
    }
};

namespace queryimpl {

// 10^n for the scale of NUMERIC and DECIMAL values, both ways.
inline std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

}  // namespace queryimpl

}  // namespace db
