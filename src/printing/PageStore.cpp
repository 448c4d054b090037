/*
 * Keeps laid-out pages compressed in memory. pack() writes a page's setup, watermark, its own font
 * table, texts, boxes and lines as raw bytes in a fixed order, then compresses them with
 * qCompress; unpack() reads them back in the same order. PageStore holds one packed QByteArray per
 * page. replace() packs a changed page again in its slot, which is how page counts are filled in
 * after layout. The bytes are the values' in-memory form, so pack() and unpack() must change
 * together, field for field.
 */
#include "printing/Report.h"

#include <cstring>

namespace printing {

// ---- PageStore ----

namespace {

// A page packed as plain bytes (doubles, 32-bit counts, UTF-16 texts, a font table per
// page), then compressed: the boxes and fonts of one row repeat on every row, so a
// cash report page shrinks to a small fraction of its size in memory.
class Packer {
public:
    template <typename T>
    void put(T v)
    {
        // Copies the value's bytes exactly as they lie in memory, which fits doubles and
        // fixed-width integers.
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    void put(const QString& s)
    {
        // The length in UTF-16 code units comes first, then the characters: "abc" takes 4 + 6
        // bytes.
        put(static_cast<quint32>(s.size()));
        bytes.append(reinterpret_cast<const char*>(s.constData()), s.size() * qsizetype(sizeof(QChar)));
    }
    void put(const MmRect& r)
    {
        put(r.x);
        put(r.y);
        put(r.w);
        put(r.h);
    }
    QByteArray bytes;
};

class Unpacker {
public:
    explicit Unpacker(const QByteArray& b) : p_(b.constData()), end_(b.constData() + b.size()) {}
    template <typename T>
    T get()
    {
        T v{};
        // When too few bytes remain, the value-initialised T is returned instead, for example 0
        // for a count.
        if (p_ + sizeof v <= end_) std::memcpy(&v, p_, sizeof v);
        p_ += sizeof v;
        return v;
    }
    QString string()
    {
        const auto n = get<quint32>();
        // The byte count comes from the code unit count: 3 units make 6 bytes. If fewer remain,
        // the string comes back empty.
        const qsizetype bytes = qsizetype(n) * qsizetype(sizeof(QChar));
        if (p_ + bytes > end_) return {};
        QString s(reinterpret_cast<const QChar*>(p_), qsizetype(n));
        p_ += bytes;
        return s;
    }
    MmRect rect()
    {
        MmRect r;
        r.x = get<double>();
        r.y = get<double>();
        r.w = get<double>();
        r.h = get<double>();
        return r;
    }

private:
    const char* p_;
    const char* end_;
};

QByteArray pack(const Page& page)
{
    Packer w;
    // A rough guess from the item counts: 10 texts and 2 boxes reserve 64 + 800 + 80 = 944 bytes.
    w.bytes.reserve(static_cast<qsizetype>(64 + page.texts.size() * 80 + page.boxes.size() * 40));
    const PageSetup& s = page.setup;
    // This order (width, height, left, top, right, bottom) must match the reading loop in
    // unpack().
    for (double v : {s.widthMm, s.heightMm, s.leftMm, s.topMm, s.rightMm, s.bottomMm}) w.put(v);
    w.put(page.watermark);
    std::vector<const FontSpec*> fonts;
    std::vector<quint16> fontOf;
    fontOf.reserve(page.texts.size());
    for (const TextItem& t : page.texts) {
        // Fonts are merged when size, bold, italic and family are all equal, by a linear search.
        // Each text stores its font's 16-bit index into the table.
        size_t i = 0;
        for (; i < fonts.size(); ++i) {
            const FontSpec& f = *fonts[i];
            if (f.points == t.font.points && f.bold == t.font.bold && f.italic == t.font.italic &&
                f.family == t.font.family)
                break;
        }
        if (i == fonts.size()) fonts.push_back(&t.font);
        fontOf.push_back(static_cast<quint16>(i));
    }
    w.put(static_cast<quint32>(fonts.size()));
    for (const FontSpec* f : fonts) {
        w.put(f->family);
        w.put(f->points);
        // Bold is bit 1 and italic bit 2, the same masks unpack() tests.
        w.put(static_cast<quint8>((f->bold ? 1 : 0) | (f->italic ? 2 : 0)));
    }
    w.put(static_cast<quint32>(page.texts.size()));
    for (size_t i = 0; i < page.texts.size(); ++i) {
        const TextItem& t = page.texts[i];
        w.put(t.rect);
        w.put(fontOf[i]);
        // The alignment goes in the low two bits, which unpack() masks with 3; word wrap is the
        // bit valued 4.
        w.put(static_cast<quint8>(static_cast<int>(t.align) | (t.wordWrap ? 4 : 0)));
        w.put(t.text);
    }
    w.put(static_cast<quint32>(page.boxes.size()));
    for (const BoxItem& b : page.boxes) {
        w.put(b.rect);
        w.put(b.penMm);
    }
    w.put(static_cast<quint32>(page.lines.size()));
    for (const LineItem& l : page.lines)
        for (double v : {l.x1, l.y1, l.x2, l.y2, l.penMm}) w.put(v);
    // Level 1 chooses speed over size.
    QByteArray packed = qCompress(w.bytes, 1);
    packed.squeeze();  // qCompress reserves for the worst case
    return packed;
}

Page unpack(const QByteArray& packed)
{
    // If qUncompress fails it returns an empty array. Every read from it then yields zero or an
    // empty string, which gives an empty page.
    const QByteArray bytes = qUncompress(packed);
    Unpacker r(bytes);
    Page page;
    PageSetup& s = page.setup;
    for (double* v : {&s.widthMm, &s.heightMm, &s.leftMm, &s.topMm, &s.rightMm, &s.bottomMm}) *v = r.get<double>();
    page.watermark = r.string();
    std::vector<FontSpec> fonts(r.get<quint32>());
    for (FontSpec& f : fonts) {
        f.family = r.string();
        f.points = r.get<double>();
        const auto flags = r.get<quint8>();
        f.bold = flags & 1;
        f.italic = flags & 2;
    }
    page.texts.resize(r.get<quint32>());
    for (TextItem& t : page.texts) {
        t.rect = r.rect();
        const auto font = r.get<quint16>();
        // An index outside the table leaves the text with a default FontSpec.
        if (font < fonts.size()) t.font = fonts[font];
        const auto flags = r.get<quint8>();
        t.align = static_cast<Align>(flags & 3);
        t.wordWrap = flags & 4;
        t.text = r.string();
    }
    page.boxes.resize(r.get<quint32>());
    for (BoxItem& b : page.boxes) {
        b.rect = r.rect();
        b.penMm = r.get<double>();
    }
    page.lines.resize(r.get<quint32>());
    for (LineItem& l : page.lines)
        for (double* v : {&l.x1, &l.y1, &l.x2, &l.y2, &l.penMm}) *v = r.get<double>();
    return page;
}

}  // namespace

void PageStore::append(const Page& page) { packed_.push_back(pack(page)); }

// at() throws std::out_of_range for an index outside the store; append() is the only way to add a
// page.
void PageStore::replace(int index, const Page& page) { packed_.at(static_cast<size_t>(index)) = pack(page); }

Page PageStore::page(int index) const { return unpack(packed_.at(static_cast<size_t>(index))); }

Document PageStore::document() const
{
    Document doc;
    doc.jobTitle = jobTitle;
    doc.pages.reserve(packed_.size());
    // Unpacks every page, so the whole document is held uncompressed at once.
    for (const QByteArray& p : packed_) doc.pages.push_back(unpack(p));
    return doc;
}

qint64 PageStore::bytes() const
{
    qint64 n = 0;
    // Counts each buffer's capacity, which the squeeze in pack() keeps close to its size, plus one
    // QByteArray object per page.
    for (const QByteArray& p : packed_) n += p.capacity() + qint64(sizeof(QByteArray));
    return n;
}

}  // namespace printing
