#include "ZRCardHtmlConverter.h"
#include "ZRSyncDownloadTestSupport.h"

namespace {

// Renders "[f]" of a text as the local formula form.
class FormulaConverter : public ZRCardHtmlConverter
{
public:
    void convertFormulasForLocalUse(QString& html, ZRFileCard*) override
    {
        html.replace(QStringLiteral("[f]"), QStringLiteral("<img src=\"formula.png\"/>"));
    }
};

} // namespace

// The merges of the download phase, with this computer as the second device: the
// conflict rule of every kind against a local copy edited here, the identity a local
// record takes over, the corrected options and learning times, and parents: a
// sub-lesson before its parent, and objects whose parent is not on this computer, which
// are never stored without it.
class TestSyncMerge : public ZRSyncDownloadTestBase
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(setUpOnce()); }
    void init() { QVERIFY(setUpEach()); }
    void cleanupTestCase() { tearDownOnce(); }

    void conflictRule_data();
    void conflictRule();
    void userdataTakesTheServerIdentity();
    void recordValues_data();
    void recordValues();
    void parentsAndOrphans();
    void downloadedTextsTakeTheLocalForm();
};

// ---- Conflict rule -------------------------------------------------------------------

void TestSyncMerge::conflictRule_data()
{
    QTest::addColumn<qlonglong>("serverMinusLocal");
    // The kinds taken from the server; the others keep the local copy.
    QTest::addColumn<QList<int>>("taken");
    const QList<int> all{Category,  Lesson,     Card,    Userdata,  Note,  Media,
                         Selection, MethodInfo, History, Statistic, Option};
    QTest::newRow("server newer: every kind taken") << 1LL << all;
    QTest::newRow("same time: categories, lessons and learn selections taken")
        << 0LL << QList<int>{Category, Lesson, Selection};
    QTest::newRow("local newer: nothing taken") << -1LL << QList<int>{};
}

void TestSyncMerge::conflictRule()
{
    QFETCH(qlonglong, serverMinusLocal);
    QFETCH(QList<int>, taken);

    const Tree tree = seedTree(false);
    QVERIFY(download().succeeded);
    const int card = localId("ZRFileCard", tree.card);

    // The local copy edited here, the server's copy edited on the other device.
    struct Edit
    {
        QString table;
        QString column;
        QString where;
        QString kindKey;
        QJsonObject server;
        QVariant localValue;
        QVariant serverValue;
    };
    const qlonglong serverTime = kLocalEdit + serverMinusLocal;
    const auto editOf = [&](Kind kind) {
        Edit edit;
        switch (kind) {
        case Category:
            edit = {
                "ZRCategory",
                "title",
                QStringLiteral("cloudID = %1").arg(tree.category),
                "category",
                QJsonObject{{"cloudID", tree.category}, {"title", "Server"}, {"status", "ACTIVE"}},
                "Local",
                "Server"};
            break;
        case Lesson:
            edit = {"ZRLesson",
                    "title",
                    QStringLiteral("cloudID = %1").arg(tree.parentLesson),
                    "lesson",
                    QJsonObject{{"cloudID", tree.parentLesson},
                                {"title", "Server"},
                                {"status", "ACTIVE"},
                                {"category_ref", tree.category}},
                    "Local",
                    "Server"};
            break;
        case Card:
            edit = {"ZRFileCard",
                    "answer",
                    QStringLiteral("cloudID = %1").arg(tree.card),
                    "filecard",
                    QJsonObject{{"cloudID", tree.card},
                                {"type", "TEXT"},
                                {"displayType", "CLOZE"},
                                {"status", "ACTIVE"},
                                {"question", "<p>Was ist ATP?</p>"},
                                {"answer", "Server"},
                                {"lesson_ref", tree.subLesson}},
                    "Local",
                    "Server"};
            break;
        case Userdata:
            edit = {"ZRFilecardUserdata",
                    "is_favourite",
                    QStringLiteral("cloudID = %1").arg(tree.userdata),
                    "filecarduserdata",
                    QJsonObject{{"cloudID", tree.userdata},
                                {"status", "ACTIVE"},
                                {"card_ref", tree.card},
                                {"is_favourite", false}},
                    1,
                    0};
            break;
        case Note:
            edit = {"ZRFilecardUserdataNote",
                    "text",
                    QStringLiteral("cloudID = %1").arg(tree.note),
                    "filecarduserdatanote",
                    QJsonObject{{"cloudID", tree.note},
                                {"status", "ACTIVE"},
                                {"userdata_ref", tree.userdata},
                                {"text", "Server"}},
                    "Local",
                    "Server"};
            break;
        case Media:
            edit = {"ZRMedia",
                    "originalName",
                    QStringLiteral("cloudID = %1").arg(tree.image),
                    "media",
                    QJsonObject{{"cloudID", tree.image},
                                {"type", "IMAGE"},
                                {"status", "ACTIVE"},
                                {"card_ref", tree.card},
                                {"mediaName", "bild.png"},
                                {"originalName", "Server"}},
                    "Local",
                    "Server"};
            break;
        case Selection:
            edit = {"ZRLearnSelection",
                    "deleted",
                    QStringLiteral("fk_learning_method = 1 AND fk_category = %1")
                        .arg(localId("ZRCategory", tree.category)),
                    "selection",
                    QJsonObject{
                        {"status", "REMOVED"}, {"method_ref", 1}, {"category_ref", tree.category}},
                    0,
                    1};
            break;
        case MethodInfo:
            edit = {"ZRFilecardLearningMethod",
                    "currentBox",
                    QStringLiteral("fk_filecard = %1 AND fk_learning_method_id = 1").arg(card),
                    "methodInfo",
                    QJsonObject{{"status", "ACTIVE"},
                                {"method_ref", 1},
                                {"card_ref", tree.card},
                                {"currentBox", 6}},
                    2,
                    6};
            break;
        case History:
            edit = {"ZRLearningHistory",
                    "durationInMs",
                    QStringLiteral("deviceID = 'OTHER-DEVICE'"),
                    "history",
                    QJsonObject{{"status", "ACTIVE"},
                                {"method_ref", 1},
                                {"timestamp", kHistoryDay},
                                {"device_ref", "OTHER-DEVICE"},
                                {"durationInSeconds", 90}},
                    1000,
                    90000};
            break;
        case Statistic:
            edit = {"ZRFilecardStatistics",
                    "rightAnswerCount",
                    QStringLiteral("fk_filecard = %1").arg(card),
                    "statistics",
                    QJsonObject{{"status", "ACTIVE"},
                                {"card_ref", tree.card},
                                {"rightAnswerCount", 9},
                                {"wrongAnswerCount", 1}},
                    1,
                    9};
            break;
        case Option:
            edit = {"ZROption",
                    "option_value",
                    QStringLiteral("option_key = 'box_1_days'"),
                    "config",
                    QJsonObject{{"key", "box_1_days"}, {"value", "20"}},
                    "10",
                    "20"};
            break;
        }
        return edit;
    };
    const QList<Kind> kinds{Category,  Lesson,     Card,    Userdata,  Note,  Media,
                            Selection, MethodInfo, History, Statistic, Option};
    for (Kind kind : kinds) {
        const Edit edit = editOf(kind);
        QCOMPARE(
            ZRTestSql::count(
                QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(edit.table, edit.where)),
            1);
        QVERIFY(
            ZRTestSql::exec(QStringLiteral("UPDATE %1 SET %2 = '%3', "
                                           "object_changed_timestamp = %4, changed = 1 WHERE %5")
                                .arg(edit.table, edit.column, edit.localValue.toString())
                                .arg(kLocalEdit)
                                .arg(edit.where)));
        QJsonObject server = edit.server;
        server.insert("lastModified", serverTime);
        seed(m_pServer, edit.kindKey, {server}, kLater);
    }

    const Outcome outcome = download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC));
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    for (Kind kind : kinds) {
        const Edit edit = editOf(kind);
        const bool isTaken = taken.contains(kind);
        const QString what = edit.table + QLatin1Char('.') + edit.column;
        const QVariant value = cell(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(edit.column, edit.table, edit.where));
        QVERIFY2(value.toString() == (isTaken ? edit.serverValue : edit.localValue).toString(),
                 qPrintable(what + QStringLiteral(": ") + value.toString()));
        // What was taken is not sent back; what stayed still goes up.
        QVERIFY2(cell(QStringLiteral("SELECT changed FROM %1 WHERE %2").arg(edit.table, edit.where))
                         .toInt() == (isTaken ? 0 : 1),
                 qPrintable(what));
        QVERIFY2(ZRTestSql::count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                      .arg(edit.table, edit.where)) == 1,
                 qPrintable(what));
    }
}

void TestSyncMerge::userdataTakesTheServerIdentity()
{
    // A card's user data made here that never reached the server, and an older record
    // of the other device for the same card: the local record takes the server record's
    // cloud id, so the upload updates it instead of making a second one.
    const Tree tree = seedTree(false);
    QVERIFY(download().succeeded);
    const int card = localId("ZRFileCard", tree.card);
    QVERIFY(ZRTestSql::exec(QStringLiteral("UPDATE ZRFilecardUserdata SET cloudID = 0, "
                                           "object_changed_timestamp = %1, changed = 1, "
                                           "is_favourite = 0 WHERE fk_filecard = %2")
                                .arg(kLocalEdit)
                                .arg(card)));
    seed(m_pServer, "filecarduserdata",
         {QJsonObject{{"cloudID", tree.userdata},
                      {"status", "ACTIVE"},
                      {"card_ref", tree.card},
                      {"is_favourite", true},
                      {"lastModified", kLocalEdit - 5}}},
         kLater);
    QVERIFY(download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC)).succeeded);
    QCOMPARE(ZRTestSql::count(
                 QStringLiteral("SELECT count(*) FROM ZRFilecardUserdata WHERE fk_filecard = %1")
                     .arg(card)),
             1);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT cloudID FROM ZRFilecardUserdata WHERE "
                                             "fk_filecard = %1")
                                  .arg(card)),
             static_cast<int>(tree.userdata));
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT is_favourite FROM ZRFilecardUserdata WHERE "
                                             "fk_filecard = %1")
                                  .arg(card)),
             0);
}

void TestSyncMerge::recordValues_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("changed");
    QTest::newRow("below the smallest buffer") << "3"
                                               << "5" << 1;
    QTest::newRow("large enough") << "7"
                                  << "7" << 0;
    QTest::newRow("no number") << "x"
                               << "x" << 0;
}

void TestSyncMerge::recordValues()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QFETCH(int, changed);
    seed(m_pServer, "config",
         {QJsonObject{
              {"key", "activation_buffer_size"}, {"value", value}, {"lastModified", kSeeded}},
          QJsonObject{{"key", "box_2_days"}, {"value", "3"}, {"lastModified", kSeeded}}},
         kSeeded);
    QVERIFY(download().succeeded);
    QCOMPARE(cell("SELECT option_value FROM ZROption WHERE option_key = 'activation_buffer_size'")
                 .toString(),
             stored);
    QCOMPARE(ZRTestSql::count("SELECT changed FROM ZROption WHERE option_key = "
                              "'activation_buffer_size'"),
             changed);
    // Only that key is corrected.
    QCOMPARE(cell("SELECT option_value FROM ZROption WHERE option_key = 'box_2_days'").toString(),
             QStringLiteral("3"));
}

void TestSyncMerge::parentsAndOrphans()
{
    const Tree tree = seedTree(false);
    // Objects whose parent is nowhere: a new card and a new sub-lesson, a selection of
    // a category that is not here.
    const qlonglong nowhere = 777777;
    const qlonglong lonelyCard = seed(m_pServer, "filecard",
                                      {QJsonObject{{"type", "TEXT"},
                                                   {"status", "ACTIVE"},
                                                   {"lesson_ref", nowhere},
                                                   {"lastModified", kSeeded}}},
                                      kSeeded)
                                     .value(0);
    const qlonglong lonelyLesson = seed(m_pServer, "lesson",
                                        {QJsonObject{{"title", "Waise"},
                                                     {"status", "ACTIVE"},
                                                     {"category_ref", tree.category},
                                                     {"parent_ref", nowhere},
                                                     {"lastModified", kSeeded}}},
                                        kSeeded)
                                       .value(0);
    seed(m_pServer, "selection",
         {QJsonObject{{"status", "ACTIVE"},
                      {"method_ref", 2},
                      {"category_ref", nowhere},
                      {"lastModified", kSeeded}}},
         kSeeded);
    QVERIFY(download().succeeded);
    QCOMPARE(localId("ZRFileCard", lonelyCard), -1);
    QCOMPARE(localId("ZRLesson", lonelyLesson), -1);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRLearnSelection WHERE fk_learning_method = 2"),
             0);

    // Changes that would leave objects known here without their parents: the card moves
    // to a lesson that is not here, the sub-lesson to a parent that is not here. Both are
    // left as they are; the rest of the answer is taken.
    const int sub = localId("ZRLesson", tree.subLesson);
    const int parent = localId("ZRLesson", tree.parentLesson);
    seed(m_pServer, "filecard",
         {QJsonObject{{"cloudID", tree.card},
                      {"type", "TEXT"},
                      {"status", "ACTIVE"},
                      {"question", "<p>verschoben</p>"},
                      {"lesson_ref", nowhere},
                      {"lastModified", kLater}}},
         kLater);
    seed(m_pServer, "lesson",
         {QJsonObject{{"cloudID", tree.subLesson},
                      {"title", "verschoben"},
                      {"status", "ACTIVE"},
                      {"category_ref", tree.category},
                      {"parent_ref", nowhere},
                      {"lastModified", kLater}},
          QJsonObject{{"cloudID", tree.parentLesson},
                      {"title", "Zelle 2"},
                      {"status", "ACTIVE"},
                      {"category_ref", tree.category},
                      {"lastModified", kLater}}},
         kLater);
    QVERIFY(download(QDateTime::fromMSecsSinceEpoch(kLater, Qt::UTC)).succeeded);
    QCOMPARE(ZRTestSql::count(QStringLiteral("SELECT fk_lesson_filecard FROM ZRFileCard WHERE "
                                             "cloudID = %1")
                                  .arg(tree.card)),
             sub);
    QVERIFY(
        !cell(QStringLiteral("SELECT question FROM ZRFileCard WHERE cloudID = %1").arg(tree.card))
             .toString()
             .contains("verschoben"));
    QCOMPARE(ZRTestSql::count(
                 QStringLiteral("SELECT fk_parent_lesson FROM ZRLesson WHERE id = %1").arg(sub)),
             parent);
    QCOMPARE(cell(QStringLiteral("SELECT title FROM ZRLesson WHERE id = %1").arg(sub)).toString(),
             QStringLiteral("Zellkern"));
    QCOMPARE(
        cell(QStringLiteral("SELECT title FROM ZRLesson WHERE id = %1").arg(parent)).toString(),
        QStringLiteral("Zelle 2"));
    // No lesson or card of this computer is without its parent.
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRFileCard WHERE fk_lesson_filecard NOT IN "
                              "(SELECT id FROM ZRLesson)"),
             0);
    QCOMPARE(ZRTestSql::count("SELECT count(*) FROM ZRLesson WHERE fk_parent_lesson > 0 AND "
                              "fk_parent_lesson NOT IN (SELECT id FROM ZRLesson)"),
             0);
}

void TestSyncMerge::downloadedTextsTakeTheLocalForm()
{
    // The cards' texts are stored as the local form has them: formulas rendered, plain
    // texts as they came.
    const Tree tree = seedTree(false);
    const qlonglong formula = seed(m_pServer, "filecard",
                                   {QJsonObject{{"type", "TEXT"},
                                                {"status", "ACTIVE"},
                                                {"question", "<p>Energie [f]</p>"},
                                                {"answer", "<p>[f] und [f]</p>"},
                                                {"lesson_ref", tree.subLesson},
                                                {"lastModified", kSeeded}}},
                                   kSeeded)
                                  .value(0);
    FormulaConverter converter;
    ZRCardHtmlConverter::install(&converter);
    const Outcome outcome = download();
    ZRCardHtmlConverter::install(nullptr);
    QVERIFY2(outcome.succeeded, qPrintable(outcome.message));
    QCOMPARE(cell(QStringLiteral("SELECT question FROM ZRFileCard WHERE cloudID = %1").arg(formula))
                 .toString(),
             QStringLiteral("<p>Energie <img src=\"formula.png\"/></p>"));
    QCOMPARE(cell(QStringLiteral("SELECT answer FROM ZRFileCard WHERE cloudID = %1").arg(formula))
                 .toString(),
             QStringLiteral("<p><img src=\"formula.png\"/> und <img src=\"formula.png\"/></p>"));
    QCOMPARE(
        cell(QStringLiteral("SELECT question FROM ZRFileCard WHERE cloudID = %1").arg(tree.card))
            .toString(),
        QStringLiteral("<p>Was ist ATP?</p>"));
    QCOMPARE(ZRTestSql::count(
                 QStringLiteral("SELECT changed FROM ZRFileCard WHERE cloudID = %1").arg(formula)),
             0);
}

QTEST_GUILESS_MAIN(TestSyncMerge)
#include "tst_syncmerge.moc"
