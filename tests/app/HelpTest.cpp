// The help tells the truth about the program: every message it quotes is one the program
// can show, and every "menu → item" path it names is in the main window's menus.

#include "shell/Main.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QtTest>

namespace {

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

QStringList helpPages()
{
    QStringList out;
    for (const QString& name : QDir(QStringLiteral(TAMORIN_SOURCE_DIR "/help")).entryList({"*.html"}))
        out << QStringLiteral(TAMORIN_SOURCE_DIR "/help/") + name;
    return out;
}

// The program's texts as the user meets them: string literals split over lines joined,
// \uXXXX escapes decoded; the database scripts (procedure messages) as they are.
QString programTexts()
{
    QString all;
    QDirIterator it(QStringLiteral(TAMORIN_SOURCE_DIR "/src"), {"*.cpp", "*.h", "*.sql"}, QDir::Files,
                    QDirIterator::Subdirectories);
    static const QRegularExpression joined(QStringLiteral("\"\\s*\\n\\s*(QStringLiteral\\()?\""));
    static const QRegularExpression escape(QStringLiteral("\\\\u([0-9a-fA-F]{4})"));
    while (it.hasNext()) {
        QString text = readAll(it.next());
        text.replace(joined, QString());
        QString decoded;
        qsizetype last = 0;
        for (auto m = escape.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            decoded += text.mid(last, match.capturedStart() - last);
            decoded += QChar(match.captured(1).toUShort(nullptr, 16));
            last = match.capturedEnd();
        }
        decoded += text.mid(last);
        all += decoded;
        all += u'\n';
    }
    return all;
}

QString plain(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText().simplified(); }

// The messages a page quotes: whatever is marked class="uzenet", and any text in
// Hungarian quotation marks.
QStringList quotedMessages(const QString& page)
{
    QStringList out;
    static const QRegularExpression marked(QStringLiteral("class=\"uzenet\">(.*?)</(td|span)>"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto m = marked.globalMatch(page); m.hasNext();) out << plain(m.next().captured(1));
    static const QRegularExpression quoted(QStringLiteral("\u201e([^\u201d]*)\u201d"));
    for (auto m = quoted.globalMatch(page); m.hasNext();) out << plain(m.next().captured(1));
    for (QString& s : out) {
        if (s.startsWith(u'\u201e') && s.endsWith(u'\u201d')) s = s.mid(1, s.size() - 2);
    }
    out.removeDuplicates();
    return out;
}

}  // namespace

class HelpTest : public QObject {
    Q_OBJECT
private slots:
    // A message quoted differently from the program sends the user looking for a text
    // that never appears. "…" stands for the part the program fills in.
    void everyQuotedMessageIsInTheProgram()
    {
        const QString program = programTexts();
        QVERIFY(program.contains(QStringLiteral("Menti az adatokat?")));
        int checked = 0;
        for (const QString& page : helpPages()) {
            for (const QString& message : quotedMessages(readAll(page))) {
                for (QString part : message.split(u'\u2026')) {
                    part = part.trimmed();
                    if (part.size() < 2) continue;
                    QVERIFY2(program.contains(part),
                             qPrintable(QStringLiteral("%1: \"%2\" is not a text of the program").arg(page, part)));
                    ++checked;
                }
            }
        }
        QVERIFY(checked > 0);
    }

    // "a <Menü> menüben … a <Tétel>" must name an item of that menu.
    void everyMenuPathIsInTheMenus()
    {
        TFrmMain main;
        QMap<QString, QStringList> menus;
        for (QAction* top : main.menuBar()->actions()) {
            if (!top->menu()) continue;
            for (QAction* item : top->menu()->actions())
                if (!item->isSeparator()) menus[QString(top->text()).remove(u'&')] << item->text().remove(u'&');
        }
        QVERIFY(menus.contains(QStringLiteral("Pénztár")));
        static const QRegularExpression path(
            QStringLiteral("<b>([^<]+)</b> menüben(?:\\s*\\([^)]*\\))? (?:a|az) <b>([^<]+)</b>"));
        int checked = 0;
        for (const QString& page : helpPages()) {
            const QString html = readAll(page);
            for (auto m = path.globalMatch(html); m.hasNext();) {
                const auto match = m.next();
                const QString menu = match.captured(1);
                const QString item = match.captured(2);
                QVERIFY2(menus.contains(menu), qPrintable(QStringLiteral("no menu \"%1\"").arg(menu)));
                QVERIFY2(menus[menu].contains(item),
                         qPrintable(QStringLiteral("\"%1\" is not in the menu \"%2\" (%3)")
                                        .arg(item, menu, menus[menu].join(QStringLiteral(", ")))));
                ++checked;
            }
        }
        QVERIFY(checked >= 5);
    }
};

QTEST_MAIN(HelpTest)
#include "HelpTest.moc"
