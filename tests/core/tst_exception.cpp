#include "ZRException.h"
#include "ZRLogger.h"
#include "ZRTextTable.h"

#include <QtTest>

class tst_Exception : public QObject
{
    Q_OBJECT
private slots:
    void textJoinsCodeMessageAndMessage()
    {
        const ZRException e(QStringLiteral("/no/such/folder"), ZRException::FolderNotCreated);
        QCOMPARE(e.errorCode(), ZRException::FolderNotCreated);
        QVERIFY(!e.flag());
        QCOMPARE(QString::fromUtf8(e.what()),
                 QStringLiteral("\nEin Ordner konnte nicht angelegt werden.: /no/such/folder"));
        const ZRException raisedAgain(QString::fromUtf8(e.what()), e.errorCode(), true);
        QCOMPARE(QString::fromUtf8(raisedAgain.what()), QString::fromUtf8(e.what()));
        const ZRException plain(QStringLiteral("Grüße"), ZRException::FolderNotCreated, true);
        QCOMPARE(QString::fromUtf8(plain.what()), QStringLiteral("Grüße"));
        QVERIFY(plain.flag());
    }

    void emptyTextReadsAsUnknown()
    {
        const ZRException e(QString(), ZRException::General, true);
        QCOMPARE(QByteArray(e.what()), QByteArray("Unknown exception"));
    }

    void codeMessages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("ownMessage");
        const QList<int> own = {1,  2,  4,  5,  6,  7,  13, 14, 15, 16, 17, 19, 24, 25,
                                26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
        for (int code = -1; code <= 40; ++code) {
            QTest::addRow("code %d", code) << code << own.contains(code);
        }
    }
    void codeMessages()
    {
        QFETCH(int, code);
        QFETCH(bool, ownMessage);
        const QString general = ZRException::messageForCode(ZRException::General);
        const QString message = ZRException::messageForCode(ZRException::ErrorCode(code));
        QVERIFY(!message.isEmpty());
        QCOMPARE(message != general, ownMessage);
    }

    // The messages whose ids other parts of the program name.
    void namedMessageIds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("textId");
        QTest::newRow("general") << int(ZRException::General) << qint64(11355);
        QTest::newRow("code without a message") << 3 << qint64(11355);
        QTest::newRow("no separator") << int(ZRException::NoSeparator) << qint64(22786);
        QTest::newRow("not a number") << int(ZRException::NotANumber) << qint64(20069);
    }
    void namedMessageIds()
    {
        QFETCH(int, code);
        QFETCH(qint64, textId);
        QVERIFY(!ZRTextTable::text(textId).isEmpty());
        QCOMPARE(ZRException::messageForCode(ZRException::ErrorCode(code)),
                 ZRTextTable::text(textId));
    }

    void ownMessagesDiffer()
    {
        QSet<QString> seen;
        for (int code : {1,  2,  4,  5,  6,  7,  13, 14, 15, 16, 17, 19, 24, 25,
                         26, 27, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39}) {
            seen.insert(ZRException::messageForCode(ZRException::ErrorCode(code)));
        }
        QCOMPARE(seen.size(), 27);
    }

    void copyKeepsCodeAndFlag()
    {
        try {
            throw ZRException(QStringLiteral("copied"), ZRException::LocalDBGreaterThanAllowed,
                              true);
        } catch (const ZRException& caught) {
            const ZRException copy(caught);
            QCOMPARE(copy.errorCode(), ZRException::LocalDBGreaterThanAllowed);
            QVERIFY(copy.flag());
            QCOMPARE(QByteArray(copy.what()), QByteArray("copied"));
        }
    }

    void raisingLeavesOneDebugLine()
    {
        ZRLogger::instance()->setMinimumLevel(0);
        qInstallMessageHandler(zrMessageHandler);
        try {
            throw ZRException(QStringLiteral("logged once"), ZRException::WrongPassword);
        } catch (const ZRException&) {
        }
        qInstallMessageHandler(nullptr);
        QFile file(ZRLogger::getLogDirectory() + QStringLiteral("Mindorra.log"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromLocal8Bit(file.readAll());
        QCOMPARE(log.count(QStringLiteral("logged once")), 1);
        QVERIFY(log.contains(QStringLiteral("[DEBUG ]: Debug [")));
    }
};

QTEST_GUILESS_MAIN(tst_Exception)
#include "tst_exception.moc"
