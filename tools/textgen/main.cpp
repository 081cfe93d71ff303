// zrtextgen: turns the readable text table (resources/texts/*.tsv) into the
// scrambled C++ table the program is built with, and scrambles single files.
//
//   zrtextgen table KEY OUTPUT.cpp INPUT.tsv...
//   zrtextgen scramble KEY INPUT OUTPUT
//
// Row format of a .tsv file, fields separated by one tab:
//   id <tab> user <tab> German <tab> English <tab> Portuguese
//   id <tab> sys  <tab> text
// Lines that are empty or start with '#' are skipped. In a field, \n, \r, \t
// and \\ stand for a line feed, a carriage return, a tab and a backslash.
//
// An input that is not a .tsv file is one whole system text (scripts and pages
// that read better as files of their own): its name begins with the id,
// followed by "-" or ".", as in "11909-local-use.js"; its bytes are the text.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTextCodec>
#include <cstdio>

namespace {

int fail(const QString& message)
{
    std::fprintf(stderr, "zrtextgen: %s\n", qPrintable(message));
    return 1;
}

QByteArray scramble(const QByteArray& plain, const QByteArray& key)
{
    QByteArray bytes = plain;
    for (int j = 0; j < bytes.size(); ++j) {
        bytes[j] = static_cast<char>(bytes[j] ^ key[j % key.size()]);
    }
    return bytes.toBase64();
}

bool unescape(const QString& field, QString* out)
{
    out->clear();
    for (int i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            out->append(c);
            continue;
        }
        if (++i >= field.size()) {
            return false;
        }
        switch (field.at(i).unicode()) {
        case 'n':
            out->append(QLatin1Char('\n'));
            break;
        case 'r':
            out->append(QLatin1Char('\r'));
            break;
        case 't':
            out->append(QLatin1Char('\t'));
            break;
        case '\\':
            out->append(QLatin1Char('\\'));
            break;
        default:
            return false;
        }
    }
    return true;
}

bool validKey(const QString& key)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(key).hasMatch();
}

struct Row
{
    qint64 id;
    QString language;
    QByteArray scrambled;
};

int makeTable(const QString& key, const QString& output, const QStringList& inputs)
{
    const QByteArray keyBytes = key.toLatin1();
    QMap<qint64, QString> seen; // id -> "file:line" of its first row
    QList<Row> rows;
    QTextCodec* utf8 = QTextCodec::codecForName("UTF-8");
    static const QRegularExpression wholeFileName(QStringLiteral("^([0-9]+)[-.]"));
    for (const QString& input : inputs) {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly)) {
            return fail(QStringLiteral("cannot open %1").arg(input));
        }
        const QByteArray content = file.readAll();
        QTextCodec::ConverterState state;
        const QString text = utf8->toUnicode(content.constData(), content.size(), &state);
        if (state.invalidChars > 0) {
            return fail(QStringLiteral("%1 is not valid UTF-8").arg(input));
        }
        const QString fileName = QFileInfo(input).fileName();
        if (!fileName.endsWith(QLatin1String(".tsv"))) {
            const QRegularExpressionMatch match = wholeFileName.match(fileName);
            bool ok = false;
            const qint64 id = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
            if (!ok || id <= 0 || id >= 32768) {
                return fail(QStringLiteral("%1: the name must begin with an id from 1 to 32767")
                                .arg(fileName));
            }
            if (seen.contains(id)) {
                return fail(QStringLiteral("%1: id %2 is already used at %3")
                                .arg(fileName)
                                .arg(id)
                                .arg(seen.value(id)));
            }
            if (content.isEmpty()) {
                return fail(QStringLiteral("%1: the text is empty").arg(fileName));
            }
            seen.insert(id, fileName);
            rows.append({id, QStringLiteral("SYS"), scramble(content, keyBytes)});
            continue;
        }
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (int n = 0; n < lines.size(); ++n) {
            QString line = lines.at(n);
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
            }
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QString where =
                QStringLiteral("%1:%2").arg(QFileInfo(input).fileName()).arg(n + 1);
            const QStringList fields = line.split(QLatin1Char('\t'));
            bool ok = false;
            const qint64 id = fields.value(0).toLongLong(&ok);
            if (!ok || id <= 0 || id >= 32768) {
                return fail(
                    QStringLiteral("%1: the id must be a number from 1 to 32767").arg(where));
            }
            if (seen.contains(id)) {
                return fail(QStringLiteral("%1: id %2 is already used at %3")
                                .arg(where)
                                .arg(id)
                                .arg(seen.value(id)));
            }
            seen.insert(id, where);
            const QString kind = fields.value(1);
            QStringList languages;
            if (kind == QLatin1String("user")) {
                languages =
                    QStringList{QStringLiteral("DE"), QStringLiteral("EN"), QStringLiteral("PT")};
            } else if (kind == QLatin1String("sys")) {
                languages = QStringList{QStringLiteral("SYS")};
            } else {
                return fail(QStringLiteral("%1: the kind must be 'user' or 'sys'").arg(where));
            }
            if (fields.size() != 2 + languages.size()) {
                return fail(QStringLiteral("%1: a %2 row has %3 fields, not %4")
                                .arg(where, kind)
                                .arg(fields.size())
                                .arg(2 + languages.size()));
            }
            for (int l = 0; l < languages.size(); ++l) {
                QString plain;
                if (!unescape(fields.at(2 + l), &plain)) {
                    return fail(QStringLiteral("%1: a bad escape sequence").arg(where));
                }
                if (plain.isEmpty()) {
                    return fail(
                        QStringLiteral("%1: the %2 text is empty").arg(where, languages.at(l)));
                }
                rows.append({id, languages.at(l), scramble(plain.toUtf8(), keyBytes)});
            }
        }
    }

    QByteArray out;
    out += "// Generated by zrtextgen from resources/texts/*.tsv. Do not edit.\n";
    out += "#include \"ZRTextTable.h\"\n\n";
    out += "namespace {\nstruct ZRTextRow\n{\n    qint64 id;\n    const char* language;\n"
           "    const char* text;\n};\n\n";
    out += "const ZRTextRow kRows[] = {\n";
    for (const Row& row : rows) {
        out += "    {" + QByteArray::number(row.id) + ", \"" + row.language.toLatin1() + "\", \"" +
               row.scrambled + "\"},\n";
    }
    out += "};\n\n";
    out += "ZRTextTable buildTextTable()\n{\n    ZRTextTable table;\n"
           "    for (const ZRTextRow& row : kRows) {\n"
           "        table[row.id].insert(QString::fromLatin1(row.language), "
           "ZRScrambledText(row.text));\n"
           "    }\n    return table;\n}\n} // namespace\n\n";
    out += "const QString ZR_TEXT_KEY = QStringLiteral(\"" + keyBytes + "\");\n";
    out += "const ZRTextTable ZR_TEXT_TABLE = buildTextTable();\n";

    QSaveFile target(output);
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}

int scrambleFile(const QString& key, const QString& input, const QString& output)
{
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot open %1").arg(input));
    }
    const QByteArray out = scramble(file.readAll(), key.toLatin1());
    QSaveFile target(output);
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit()) {
        return fail(QStringLiteral("cannot write %1").arg(output));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() >= 3 && args.at(0) == QLatin1String("table")) {
        if (!validKey(args.at(1))) {
            return fail(QStringLiteral("the key must be 32 upper-case hexadecimal characters"));
        }
        return makeTable(args.at(1), args.at(2), args.mid(3));
    }
    if (args.size() == 4 && args.at(0) == QLatin1String("scramble")) {
        if (!validKey(args.at(1))) {
            return fail(QStringLiteral("the key must be 32 upper-case hexadecimal characters"));
        }
        return scrambleFile(args.at(1), args.at(2), args.at(3));
    }
    return fail(QStringLiteral("usage: zrtextgen table KEY OUTPUT.cpp INPUT.tsv... | "
                               "zrtextgen scramble KEY INPUT OUTPUT"));
}
