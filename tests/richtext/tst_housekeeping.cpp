#include "ZRDatabase.h"
#include "ZRDatabaseFactory.h"
#include "ZRDatabaseHousekeepingService.h"
#include "ZRHousekeepingDAO.h"
#include "ZRHousekeepingProgressDialog.h"
#include "ZRHtmlProcessor.h"
#include "ZRTestDatabase.h"
#include "ZRTestSql.h"
#include "ZRTestUsers.h"
#include "ZRWebEngineTestMain.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QSqlQuery>
#include <QWidget>

namespace {

// Marks each pass so the test sees that all three ran, in order, on every text.
class MarkingConverter : public ZRCardHtmlConverter
{
public:
    void prepareHtmlForStorage(QString& html, bool vocab, bool sizes) override
    {
        flagsSeen |= vocab || sizes;
        html += QLatin1Char('S');
    }
    void runGenericScript(QString& html) override { html += QLatin1Char('G'); }
    void prepareHtmlForEditor(QString& html, bool vocab, bool sizes) override
    {
        flagsSeen |= vocab || sizes;
        html += QLatin1Char('E');
    }
    bool flagsSeen = false;
};

// What the progress dialog went through during one run.
struct DialogRecord
{
    int maximum = -1;
    int value = -1;
    bool shown = false;
    bool modal = false;
    bool cancelHidden = false;
    bool windowDisabled = false;
};

} // namespace

// The clean-up of stored card HTML on the way up from schema version 26, through
// the facade's opening path on real enciphered files.
class tst_Housekeeping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ZRTestUsers::installValues();
        m_window.resize(300, 200);
        m_window.show();
        m_window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }
    void init()
    {
        m_window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }
    void cleanup()
    {
        ZRCardHtmlConverter::install(nullptr);
        ZRDatabaseHousekeepingService::setRunner({});
        m_db.close();
    }

    void everyTextIsCleaned_data()
    {
        QTest::addColumn<QList<int>>("cardIds");
        QTest::addColumn<int>("options");
        QTest::newRow("cards 1 to 2500") << ids(1, 2500) << 300;
        QTest::newRow("no card from 1001 to 2000") << ids(1, 1000) + ids(2001, 2500) << 40;
        QTest::newRow("no card at all") << QList<int>() << 5;
    }
    void everyTextIsCleaned()
    {
        QFETCH(QList<int>, cardIds);
        QFETCH(int, options);
        QVERIFY(prepareVersion26(cardIds, options));
        MarkingConverter converter;
        ZRCardHtmlConverter::install(&converter);
        DialogRecord record;
        observeDialog(record);

        reopen();

        QCOMPARE(ZRTestSql::count(QStringLiteral("PRAGMA user_version")), 28);
        QCOMPARE(ZRTestSql::count(QStringLiteral(
                     "SELECT count(*) FROM ZRFileCard WHERE question = 'q' || id || 'SGE' AND "
                     "answer = 'a' || id || 'SGE' AND crib = 'c' || id || 'SGE'")),
                 cardIds.size());
        QCOMPARE(ZRTestSql::count(QStringLiteral(
                     "SELECT count(*) FROM ZRFileCardMC WHERE answer = 'o' || id || 'SGE' AND "
                     "ifnull(explanation, '') = ''")),
                 options);
        QVERIFY(!converter.flagsSeen);
        QCOMPARE(record.maximum, cardIds.size() + options);
        QCOMPARE(record.value, cardIds.size() + options - 1);
        QCOMPARE(record.shown, !cardIds.isEmpty());
        QVERIFY(record.modal);
        QVERIFY(record.cancelHidden);
        QVERIFY(record.windowDisabled);
        QVERIFY(m_window.isEnabled());
    }

    void failedCardWriteStopsOnlyItsBatch()
    {
        QVERIFY(prepareVersion26(ids(1, 1500), 2));
        QVERIFY(ZRTestSql::exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ZRFileCard WHEN OLD.id = 10 "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        m_db.close();
        MarkingConverter converter;
        ZRCardHtmlConverter::install(&converter);
        reopen();
        QCOMPARE(ZRTestSql::count(QStringLiteral("PRAGMA user_version")), 28);
        // Cards 1 to 9 written, 10 to 1000 not, the next batch and the options again.
        QCOMPARE(ZRTestSql::count(
                     QStringLiteral("SELECT count(*) FROM ZRFileCard WHERE question LIKE '%SGE'")),
                 9 + 500);
        QCOMPARE(ZRTestSql::count(
                     QStringLiteral("SELECT count(*) FROM ZRFileCardMC WHERE answer LIKE '%SGE'")),
                 2);
    }

    // The real converter with its scripts: card HTML comes back in the editor form,
    // without what the generic clean-up removes.
    void realConverterCleansStoredTexts()
    {
        QVERIFY(prepareVersion26({1, 2}, 1));
        const QString dirty = QStringLiteral(
            "<div><p>Wort<script>alert(1)</script> <span>plain</span><img src=\"pic.png\" "
            "onerror=\"x()\"/></p></div>");
        QSqlQuery update(ZRTestDatabase::connection());
        update.prepare(QStringLiteral("UPDATE ZRFileCard SET question = ? WHERE id = 1"));
        update.addBindValue(dirty);
        QVERIFY(update.exec());
        m_db.close();
        ZRHtmlProcessor processor;
        reopen();
        QSqlQuery query(ZRTestDatabase::connection());
        QVERIFY(query.exec(QStringLiteral("SELECT question, answer FROM ZRFileCard WHERE id = 1")));
        QVERIFY(query.next());
        const QString question = query.value(0).toString();
        QVERIFY2(question.startsWith(QStringLiteral("<!DOCTYPE HTML PUBLIC")),
                 qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("<img src=\"zrimage_pic.png\"/>")));
        QVERIFY(!question.contains(QStringLiteral("<script")));
        QVERIFY(!question.contains(QStringLiteral("onerror")));
        QVERIFY(!question.contains(QStringLiteral("<span>")));
        QVERIFY(question.contains(QStringLiteral("Wort plain")));
        QVERIFY(query.value(1).toString().contains(QStringLiteral("a1")));
    }

private:
    static QList<int> ids(int first, int last)
    {
        QList<int> list;
        for (int id = first; id <= last; ++id) {
            list.append(id);
        }
        return list;
    }

    // A database of the current schema, filled and set back to version 26.
    bool prepareVersion26(const QList<int>& cardIds, int options)
    {
        if (!m_db.open()) {
            return false;
        }
        QSqlDatabase db = ZRTestDatabase::connection();
        db.transaction();
        QSqlQuery card(db);
        card.prepare(QStringLiteral("INSERT INTO ZRFileCard (id, spec, question, answer, crib, "
                                    "fk_lesson_filecard) VALUES (?, 0, ?, ?, ?, 1)"));
        for (int id : cardIds) {
            card.addBindValue(id);
            card.addBindValue(QStringLiteral("q%1").arg(id));
            card.addBindValue(QStringLiteral("a%1").arg(id));
            card.addBindValue(QStringLiteral("c%1").arg(id));
            if (!card.exec()) {
                return false;
            }
        }
        QSqlQuery option(db);
        option.prepare(QStringLiteral("INSERT INTO ZRFileCardMC (id, file_id, checkbox, answer, "
                                      "explanation) VALUES (?, 1, 1, ?, NULL)"));
        for (int id = 1; id <= options; ++id) {
            option.addBindValue(id);
            option.addBindValue(QStringLiteral("o%1").arg(id));
            if (!option.exec()) {
                return false;
            }
        }
        return db.commit() && ZRTestSql::exec(QStringLiteral("PRAGMA user_version = 26"));
    }

    void reopen()
    {
        const QString path = m_db.filePath();
        getDatabase()->closeDatabaseConnection();
        getDatabase()->initDatabaseConnectionPrivate(path, ZRTestDatabase::kKeyMaterial);
        // Every item is written in a transaction of its own; the test does not
        // need each of them on the disk.
        ZRTestSql::exec(QStringLiteral("PRAGMA synchronous = OFF"));
        getDatabase()->updateDatabase();
    }

    // The real progress dialog, looked at while the cleaning runs.
    void observeDialog(DialogRecord& record)
    {
        QWidget* window = &m_window;
        ZRDatabaseHousekeepingService::setRunner(
            [&record, window](const ZRDatabaseHousekeepingService::Cleaning& cleaning) {
                return ZRHousekeepingProgressDialog::run([&](ZRHousekeepingProgress* progress) {
                    auto* shown = static_cast<ZRHousekeepingProgressDialog*>(progress);
                    QProgressDialog* dialog = shown->dialog();
                    record.windowDisabled = !window->isEnabled();
                    record.modal = dialog->windowModality() == Qt::WindowModal;
                    record.cancelHidden = true;
                    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                        record.cancelHidden = record.cancelHidden && !button->isVisible();
                    }
                    const bool result = cleaning(progress);
                    record.maximum = dialog->maximum();
                    record.value = dialog->value();
                    record.shown = dialog->isVisible();
                    return result;
                });
            });
    }

    ZRTestDatabase m_db;
    QWidget m_window;
};

ZR_WEBENGINE_TEST_MAIN(tst_Housekeeping)
#include "tst_housekeeping.moc"
