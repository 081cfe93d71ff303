#include "ZRLearningOptions.h"

#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRLogger.h"
#include "ZRModelClock.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>

namespace {

QDateTime nowUtc()
{
    return ZRModelClock::currentUtc();
}

bool load(const QString& key, QString& value)
{
    return getDatabase()->loadOption(key, value);
}

bool store(const QString& key, const QString& value, const QDateTime& time)
{
    return getDatabase()->storeOption(key, value, time, true);
}

QStringList boxKeys(const char* pattern)
{
    QStringList keys;
    for (int box = 1; box <= 6; ++box) {
        keys.append(QString::fromLatin1(pattern).arg(box));
    }
    return keys;
}

void loadSix(const QStringList& keys, int* values[6])
{
    for (int i = 0; i < 6; ++i) {
        QString text;
        if (!load(keys.at(i), text)) {
            return;
        }
        *values[i] = text.toInt(nullptr, 10);
    }
}

void storeSix(const QStringList& keys, const int values[6])
{
    const QDateTime time = nowUtc();
    for (int i = 0; i < 6; ++i) {
        if (!store(keys.at(i), QString::number(values[i]), time)) {
            return;
        }
    }
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

void loadBoxProbabilities(int& box1, int& box2, int& box3, int& box4, int& box5, int& box6)
{
    int* values[6] = {&box1, &box2, &box3, &box4, &box5, &box6};
    loadSix(boxKeys("box_%1_prob"), values);
}

void loadBoxDays(int& box1, int& box2, int& box3, int& box4, int& box5, int& box6)
{
    int* values[6] = {&box1, &box2, &box3, &box4, &box5, &box6};
    loadSix(boxKeys("box_%1_days"), values);
}

void storeBoxProbabilities(int box1, int box2, int box3, int box4, int box5, int box6)
{
    const int values[6] = {box1, box2, box3, box4, box5, box6};
    storeSix(boxKeys("box_%1_prob"), values);
}

void storeBoxDays(int box1, int box2, int box3, int box4, int box5, int box6)
{
    const int values[6] = {box1, box2, box3, box4, box5, box6};
    storeSix(boxKeys("box_%1_days"), values);
}

void loadCurrentLearnEngine(int& method)
{
    QString text;
    if (load(QStringLiteral("current_learnengine"), text)) {
        method = text.toInt(nullptr, 10);
    }
}

ZRLearningMethod currentLearningMethod()
{
    int method = -1;
    loadCurrentLearnEngine(method);
    if (method == 0 || method == 1 || method == 2) {
        return ZRLearningMethod(method);
    }
    return ZRLearningMethod::random();
}

void storeCurrentLearnEngine(int method)
{
    store(QStringLiteral("current_learnengine"), QString::number(method), nowUtc());
}

void storeOptionValue(const QString& key, const QString& value)
{
    store(key, value, nowUtc());
}

void loadOptionValue(const QString& key, QString& value)
{
    load(key, value);
}

bool alwaysShowCrib()
{
    QString text;
    if (!load(QStringLiteral("always_show_crib"), text)) {
        setAlwaysShowCrib(false);
        return false;
    }
    return text.toInt(nullptr, 10) == 1;
}

void setAlwaysShowCrib(bool show)
{
    store(QStringLiteral("always_show_crib"), flag(show), nowUtc());
}

bool twistQuestionAnswer()
{
    QString text;
    if (!load(QStringLiteral("twist_question_answer"), text)) {
        setTwistQuestionAnswer(false);
        return false;
    }
    return text.toInt(nullptr, 10) == 0;
}

void setTwistQuestionAnswer(bool twist)
{
    store(QStringLiteral("twist_question_answer"), flag(!twist), nowUtc());
}

QFont loadDefaultFont()
{
    QString name;
    QString size;
    QString bold;
    QString italic;
    QString underline;
    load(QStringLiteral("default_font_name"), name);
    load(QStringLiteral("default_font_size"), size);
    load(QStringLiteral("default_font_bold"), bold);
    load(QStringLiteral("default_font_italic"), italic);
    load(QStringLiteral("default_font_underline"), underline);
    QFont font;
    font.setFamily(name);
    const double points = size.toDouble();
    if (points > 0) {
        font.setPointSizeF(points);
    }
    font.setBold(bold == QLatin1String("1"));
    font.setItalic(italic == QLatin1String("1"));
    font.setUnderline(underline == QLatin1String("1"));
    return font;
}

void storeDefaultOptions()
{
    static const QMap<QString, QString> defaults{
        {QStringLiteral("current_learnengine"), QStringLiteral("0")},
        {QStringLiteral("box_1_prob"), QStringLiteral("50")},
        {QStringLiteral("box_2_prob"), QStringLiteral("30")},
        {QStringLiteral("box_3_prob"), QStringLiteral("10")},
        {QStringLiteral("box_4_prob"), QStringLiteral("5")},
        {QStringLiteral("box_5_prob"), QStringLiteral("3")},
        {QStringLiteral("box_6_prob"), QStringLiteral("2")},
        {QStringLiteral("box_1_days"), QStringLiteral("1")},
        {QStringLiteral("box_2_days"), QStringLiteral("3")},
        {QStringLiteral("box_3_days"), QStringLiteral("10")},
        {QStringLiteral("box_4_days"), QStringLiteral("30")},
        {QStringLiteral("box_5_days"), QStringLiteral("50")},
        {QStringLiteral("box_6_days"), QStringLiteral("80")},
        {QStringLiteral("activation_buffer_size"), QStringLiteral("30")},
        {QStringLiteral("filecards_per_day_longterm"), QStringLiteral("-1")},
        {QStringLiteral("random_order_sequence"), QStringLiteral("0")},
        {QStringLiteral("auto_update"), QStringLiteral("0")},
        {QStringLiteral("default_font_name"), QStringLiteral("Arial")},
        {QStringLiteral("default_font_size"), QStringLiteral("12")},
        {QStringLiteral("default_font_bold"), QStringLiteral("0")},
        {QStringLiteral("default_font_italic"), QStringLiteral("0")},
    };
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(1, Qt::UTC);
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (!getDatabase()->storeOption(it.key(), it.value(), time, false)) {
            // A default that is not stored is read as its built-in value all the same.
            ZRLogger::instance()->warn(
                QStringLiteral("The default of option %1 could not be stored").arg(it.key()));
        }
    }
}

void ZRLearningDefaultOptionsWriter::storeDefaultOptions()
{
    ::storeDefaultOptions();
}
