/*
 * Decodes the current output message into row_, one Value per entry of im.fields, reading each
 * field at its offset from outMeta. The type and scale come from the FieldInfo. Null fields and
 * unhandled types stay default Values. Scales -2 and -1 produce Money, and other scales produce a
 * scaled integer or a double. Blobs are read whole through this query's attachment and
 * transaction, and text blobs are decoded to strings.
 */
#include "db/Attachment.h"
#include "db/QueryImpl.h"
#include "db/Transaction.h"

#include <cstring>

using namespace Firebird;

namespace db {

using queryimpl::pow10;

// ---------------------------------------------------------------------------------
// Reading a row

namespace {

QDate decodeDate(ISC_DATE d)
{
    unsigned y = 0, m = 0, day = 0;
    fb::util()->decodeDate(d, &y, &m, &day);
    return QDate(static_cast<int>(y), static_cast<int>(m), static_cast<int>(day));
}

QTime decodeTime(ISC_TIME t)
{
    unsigned h = 0, m = 0, s = 0, frac = 0;
    fb::util()->decodeTime(t, &h, &m, &s, &frac);
    // Fractions are in ten-thousandths of a second; dividing by 10 drops the last digit, so 1235
    // becomes 123 ms.
    return QTime(static_cast<int>(h), static_cast<int>(m), static_cast<int>(s), static_cast<int>(frac / 10));
}

}  // namespace

void Query::readRow()
{
    Impl& im = *impl_;
    fb::Status st;
    // The field count comes from im.fields, not from the metadata.
    const unsigned count = static_cast<unsigned>(im.fields.size());
    // Every slot is reset first, so null and unhandled fields end up as default Values.
    row_.assign(count, Value{});
    for (unsigned i = 0; i < count; ++i) {
        const FieldInfo& f = im.fields[i];
        const unsigned char* data = im.outBuf.data() + im.outMeta->getOffset(st.get(), i);
        short nullInd = 0;
        std::memcpy(&nullInd, im.outBuf.data() + im.outMeta->getNullOffset(st.get(), i), sizeof nullInd);
        // A nonzero indicator means SQL NULL.
        if (nullInd) continue;
        Value& out = row_[i];
        switch (f.sqlType) {
            case SQL_VARYING: {
                unsigned short l = 0;
                std::memcpy(&l, data, sizeof l);
                // Only the length given by the 2-byte prefix is decoded.
                out = Attachment::decode(reinterpret_cast<const char*>(data + sizeof l), l);
                break;
            }
            case SQL_TEXT:
                // The whole declared length f.length is passed, padding included.
                out = Attachment::decode(reinterpret_cast<const char*>(data), f.length);
                break;
            case SQL_SHORT:
            case SQL_LONG:
            case SQL_INT64: {
                std::int64_t x = 0;
                if (f.sqlType == SQL_SHORT) {
                    std::int16_t s;
                    std::memcpy(&s, data, sizeof s);
                    x = s;
                } else if (f.sqlType == SQL_LONG) {
                    std::int32_t s;
                    std::memcpy(&s, data, sizeof s);
                    x = s;
                } else {
                    std::memcpy(&x, data, sizeof x);
                }
                // The scale decides the type. Scale 0 gives qint64 and scale -2 gives Money from
                // cents. Scale -1 is multiplied into cents, so a stored 125 (12.5) becomes 1250.
                // Any other scale gives a double: 12345 at scale -3 is 12.345.
                if (f.scale == 0)
                    out = static_cast<qint64>(x);
                else if (f.scale == -2)
                    out = Money::fromCents(x);
                else if (f.scale == -1)
                    out = Money::fromCents(x * 10);
                else
                    out = static_cast<double>(x) / static_cast<double>(pow10(-f.scale));
                break;
            }
            case SQL_FLOAT: {
                float x;
                std::memcpy(&x, data, sizeof x);
                out = static_cast<double>(x);
                break;
            }
            case SQL_DOUBLE: {
                double x;
                std::memcpy(&x, data, sizeof x);
                out = x;
                break;
            }
            case SQL_TIMESTAMP: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, data, sizeof ts);
                out = QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
                break;
            }
            case SQL_TYPE_DATE: {
                ISC_DATE d;
                std::memcpy(&d, data, sizeof d);
                out = decodeDate(d);
                break;
            }
            case SQL_TYPE_TIME: {
                ISC_TIME t;
                std::memcpy(&t, data, sizeof t);
                out = decodeTime(t);
                break;
            }
            case SQL_BOOLEAN:
                out = data[0] != 0;
                break;
            case SQL_BLOB: {
                ISC_QUAD id;
                std::memcpy(&id, data, sizeof id);
                QByteArray bytes;
                try {
                    // Opened in this query's transaction, where the row's blob ids are valid.
                    IBlob* blob = attachment_.handle()->openBlob(st.get(), transaction_.handle(), &id, 0, nullptr);
                    char buf[32768];
                    for (;;) {
                        unsigned got = 0;
                        // Reads pieces of up to 32768 bytes, appending each, until RESULT_NO_DATA
                        // ends the blob.
                        int rc = blob->getSegment(st.get(), sizeof buf, buf, &got);
                        if (rc == IStatus::RESULT_NO_DATA) break;
                        bytes.append(buf, got);
                    }
                    blob->close(st.get());
                } catch (const FbException& e) {
                    throw fb::toError(e);
                }
                // Subtype 1 is a text blob and becomes a decoded string; every other subtype stays
                // raw bytes.
                if (f.subType == 1)
                    out = Attachment::decode(bytes.constData(), bytes.size());
                else
                    out = bytes;
                break;
            }
            default:
                break;  // types the program never selects stay NULL
        }
    }
}

}  // namespace db
