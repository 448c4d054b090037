// The report's description: a band's builders, rows held in memory, a page's lookup.
#include "printing/Report.h"

#include <utility>

namespace printing {

// ---- Band ----

Label* Band::label(const QString& name)
{
    for (Label& l : labels)
        if (l.name == name) return &l;
    return nullptr;
}

Box* Band::box(const QString& name)
{
    for (Box& b : boxes)
        if (b.name == name) return &b;
    return nullptr;
}

Label& Band::text(double x, double y, const QString& t, const FontSpec& f)
{
    Label l;
    l.text = t;
    l.rect = MmRect{x, y, 0, 0};
    l.font = f;
    labels.push_back(std::move(l));
    return labels.back();
}

Label& Band::textIn(double x1, double x2, double y, const QString& t, const FontSpec& f, Align align)
{
    Label& l = text(x1, y, t, f);
    l.rect.w = x2 - x1;
    l.align = align;
    return l;
}

Label& Band::textRightTo(double xRight, double y, const QString& t, const FontSpec& f)
{
    return textIn(0, xRight, y, t, f, Align::Right);
}

Label& Band::textCentred(double y, const QString& t, const FontSpec& f)
{
    Label& l = text(0, y, t, f);
    l.align = Align::Center;
    return l;
}

Label& Band::field(const QString& fieldName, const MmRect& rect, const FontSpec& f, Align align)
{
    Label l;
    l.field = fieldName;
    l.rect = rect;
    l.font = f;
    l.align = align;
    labels.push_back(std::move(l));
    return labels.back();
}

Box& Band::addBox(double x1, double x2, double y1, double y2)
{
    boxes.push_back(Box{QString(), MmRect{x1, y1, x2 - x1, y2 - y1}});
    return boxes.back();
}

Line& Band::hLine(double x1, double x2, double y)
{
    lines.push_back(Line{x1, y, x2, y});
    return lines.back();
}

Line& Band::vLine(double x, double y1, double y2)
{
    lines.push_back(Line{x, y1, x, y2});
    return lines.back();
}

// ---- TableRows ----

TableRows::TableRows(std::vector<Column> columns, std::vector<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows))
{
}

QString TableRows::fieldText(const QString& field) const
{
    if (current_ < 0 || current_ >= rowCount()) return {};
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return rows_[static_cast<size_t>(current_)].value(static_cast<int>(i));
    return {};
}

// ---- Page ----

const TextItem* Page::find(const QString& text, bool partial) const
{
    for (const TextItem& t : texts)
        if (partial ? t.text.contains(text) : t.text == text) return &t;
    return nullptr;
}

}  // namespace printing
